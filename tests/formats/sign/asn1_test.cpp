// The signing code's streams, DER encoders and BER decoder, on the byte
// vectors their behaviour is defined by and on hostile input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/sign/asn1.h"
#include "formats/sign/sign_stream.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"

using namespace sign;
using Bytes = std::vector<uint8_t>;

namespace {

// Runs the callback against a fresh, growable MemoryStream and detaches what it wrote, so encoder
// output can be compared with an expected byte vector.
Bytes Written(const std::function<void(OutputStream*)>& write) {
  MemoryStream out;
  write(&out);
  Bytes b;
  out.Detach(&b);
  return b;
}

// Returns the code carried by a thrown sign::error, or 0 when f returns normally; exceptions of
// any other type propagate and fail the test.
int32_t CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const error& e) {
    return e.code;
  }
  return 0;
}

// ---- Streams ----

TEST(SignStreams, Base64TextDecodes) {
  struct Case {
    const char* name;
    std::string text;
    std::string bytes;  // what reading byte by byte yields until the end
  };
  // Padding ends the stream, so in the two padded cases the group after the pad is never decoded.
  // A trailing group of fewer than four characters yields nothing.
  const Case cases[] = {
      {"three bytes a group", "QUJD", "ABC"},
      {"line breaks never reach the output", "QU\r\nJD\nREVG", "ABCDEF"},
      {"two pads give one byte and end", "QQ==QUJD", "A"},
      {"one pad gives two bytes and ends", "QUI=QUJD", "AB"},
      {"partial last group is lost", "QUJDRA", "ABC"},
      {"stops at a PEM closing marker", "QUJD\n-----END CERTIFICATE-----\n", "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream source(reinterpret_cast<const uint8_t*>(c.text.data()), int32_t(c.text.size()));
    Base64InStream in(&source);
    std::string got;
    // Reads one byte at a time so that AtEnd is checked between bytes, which is how the pad and
    // the PEM marker cases show where decoding stops.
    while (!in.AtEnd()) {
      char b = 0;
      in.Read(&b, 1);
      got += b;
    }
    EXPECT_EQ(got, c.bytes);
    // Once AtEnd is true, a further read throws kErrStreamEnd instead of returning a zero byte.
    char b = 0;
    EXPECT_EQ(CodeOf([&] { in.Read(&b, 1); }), kErrStreamEnd);
  }
}

TEST(SignStreams, Utf16Base64ReadsCodeUnitsAndRefusesAByteOrderMark) {
  // Little-endian UTF-16 text: each ASCII character is followed by a zero byte, and only the low
  // byte is taken as a Base64 character.
  const std::string plain = std::string("Q\0U\0J\0D\0", 8);
  MemoryStream a(reinterpret_cast<const uint8_t*>(plain.data()), int32_t(plain.size()));
  UniBase64InStream in(&a);
  char got[3];
  in.Read(got, 3);
  EXPECT_EQ(std::string(got, 3), "ABC");

  // The FF FE byte order mark is not skipped, so the very first read already fails with
  // kErrStreamEnd.
  const std::string marked = std::string("\xFF\xFEQ\0U\0J\0D\0", 10);
  MemoryStream b(reinterpret_cast<const uint8_t*>(marked.data()), int32_t(marked.size()));
  UniBase64InStream bom(&b);
  EXPECT_EQ(CodeOf([&] { bom.Read(got, 1); }), kErrStreamEnd);
}

TEST(SignStreams, MemoryStreamBoundsAndGrowth) {
  uint8_t buffer[4] = {1, 2, 3, 4};
  // A stream over a caller's buffer cannot grow. Writing 5 bytes into 4 throws, and Detach refuses
  // to hand over memory the stream does not own.
  MemoryStream borrowed(buffer, 4);
  const uint8_t five[5] = {};
  EXPECT_EQ(CodeOf([&] { borrowed.Write(five, 5); }), kErrCannotGrow);
  Bytes taken;
  EXPECT_FALSE(borrowed.Detach(&taken));
  EXPECT_EQ(buffer[0], 1);

  // A count beyond what is left fails without any sum wrapping.
  MemoryStream reader(buffer, 4);
  uint8_t two[2];
  reader.Read(two, 2);
  // After 2 of 4 bytes are read, 2 remain. A count of 0x7FFFFFFF, added to position 2, would
  // overflow int32, and -1 would pass a naive bound check; both must fail. Remaining stays 2, so a
  // failed read does not move the position.
  EXPECT_EQ(CodeOf([&] { reader.Read(two, 0x7FFFFFFF); }), kErrStreamEnd);
  EXPECT_EQ(CodeOf([&] { reader.Read(two, -1); }), kErrStreamEnd);
  EXPECT_EQ(reader.Remaining(), 2);

  // A default stream allocates in steps of 0x4000, so after 5 bytes Remaining is 0x4000 - 5 =
  // 16379 bytes of unused capacity.
  MemoryStream grown;
  grown.Write(five, 5);
  EXPECT_EQ(grown.Remaining(), 0x4000 - 5);  // one step of 0x4000
  EXPECT_TRUE(grown.Detach(&taken));
  EXPECT_EQ(taken.size(), 5u);
}

TEST(SignStreams, FileReadPastItsEndFails) {
  test_files::TempFolder folder;
  test_files::WriteFile(folder.Path() + "f", "abc");
  FileStream f;
  f.Open((folder.Path() + "f").c_str());
  char b[4];
  // The file holds 3 bytes, so asking for 4 fails with kErrFileShort rather than returning a short
  // count. A missing file fails in Open itself.
  EXPECT_EQ(CodeOf([&] { f.Read(b, 4); }), kErrFileShort);
  FileStream missing;
  EXPECT_EQ(CodeOf([&] { missing.Open((folder.Path() + "none").c_str()); }), kErrCannotOpen);
}

// ---- Encoders ----

TEST(Asn1Encoding, HeadersIntegersAndIdentifiers) {
  struct Case {
    const char* name;
    std::function<void(OutputStream*)> write;
    Bytes expected;
  };
  // Lengths up to 127 fit in one byte; 128 needs the long form 0x81 plus one byte, and 256 needs
  // 0x82 01 00. Tag 200 exceeds 30, so the 0x1F escape is followed by base-128 groups: 200 = 1*128
  // + 72, giving 0x81 0x48. INTEGER 128 gets a leading 0x00 so its top bit is not read as a sign.
  // The identifier's first two arcs combine as 40*1 + 2 = 0x2A, and 840 = 6*128 + 72 gives 0x86
  // 0x48.
  const Case cases[] = {
      {"header 127", [](OutputStream* o) { WriteHeader(o, 16, 1, 127); }, {0x30, 0x7F}},
      {"header 128", [](OutputStream* o) { WriteHeader(o, 16, 1, 128); }, {0x30, 0x81, 0x80}},
      {"header 256", [](OutputStream* o) { WriteHeader(o, 16, 1, 256); }, {0x30, 0x82, 0x01, 0x00}},
      {"context [0]", [](OutputStream* o) { WriteHeader(o, 0, 5, 3); }, {0xA0, 0x03}},
      {"high tag number", [](OutputStream* o) { WriteHeader(o, 200, 4, 1); }, {0x9F, 0x81, 0x48, 0x01}},
      {"integer 1", [](OutputStream* o) { WriteInteger(o, 1); }, {0x02, 0x01, 0x01}},
      {"integer 128", [](OutputStream* o) { WriteInteger(o, 128); }, {0x02, 0x02, 0x00, 0x80}},
      {"integer 0", [](OutputStream* o) { WriteInteger(o, 0); }, {0x02, 0x01, 0x00}},
      {"integer -129", [](OutputStream* o) { WriteInteger(o, -129); }, {0x02, 0x02, 0xFF, 0x7F}},
      {"signedData identifier", [](OutputStream* o) { ASN1_Oid("1.2.840.113549.1.7.2").Encode(o); },
       {0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written(c.write), c.expected);
  }
}

TEST(Asn1Encoding, IdentifiersThatCannotBeEncoded) {
  // Encoding with a null stream only sizes the result, yet still validates and throws kErrOid. The
  // last three break the rule that the first arc is 0 to 2 and, under 0 or 1, the second arc is
  // below 40.
  for (const char* text : {"1.2", "3.1.2", "4.1.2", "1.40.2"}) {
    SCOPED_TRACE(text);
    ASN1_Oid oid(text);
    EXPECT_EQ(CodeOf([&] { oid.Encode(nullptr); }), kErrOid);
  }
  ASN1_Oid tooLong;
  // An arc too large to parse makes SetFromText fail and leave arcs empty rather than holding a
  // truncated value; Equals against such text is likewise false.
  EXPECT_FALSE(tooLong.SetFromText("1.2.1234567890123456.4"));
  EXPECT_TRUE(tooLong.arcs.empty());
  EXPECT_FALSE(ASN1_Oid("1.2.3").Equals("1.2.1234567890123456.4"));
  EXPECT_TRUE(ASN1_Oid("1.2.840.113549").Equals("1.2.840.113549"));
}

TEST(Asn1Encoding, OpensslParsesEveryEncoding) {
  // A structure with every kind of element the encoders write.
  ASN1_Sequence outer;
  outer.Append(std::make_shared<ASN1_Oid>("1.3.6.1.4.1.311.2.1.4"));
  outer.Append(std::make_shared<ASN1_Null>());
  outer.Append(std::make_shared<ASN1_Octet>(Bytes(300, 0x5A)));
  auto tagged = std::make_shared<ASN1_Sequence>(0, 5);
  tagged->Append(std::make_shared<ASN1_RawObject>(0, 4, Bytes{'h', 'i'}));
  outer.Append(tagged);
  // A raw object with tag -1 writes its content unwrapped, here a ready-made INTEGER. Since 70000
  // = 0x11170, openssl prints it as -011170.
  outer.Append(std::make_shared<ASN1_RawObject>(-1, 0, Written([](OutputStream* o) { WriteInteger(o, -70000); })));
  const Bytes der = Written([&](OutputStream* o) { outer.Encode(o); });
  // Encode(nullptr) returns the encoded size without writing, and it must match the bytes actually
  // written.
  EXPECT_EQ(int32_t(der.size()), outer.Encode(nullptr));
  test_files::TempFolder folder;
  test_files::WriteFile(folder.Path() + "x.der", std::string(der.begin(), der.end()));
  // Needs the openssl command on the path; a status of 0 means it parsed the whole structure.
  const auto parsed = test_run::RunProgram({"openssl", "asn1parse", "-inform", "DER", "-in", folder.Path() + "x.der"});
  EXPECT_EQ(parsed.status, 0) << parsed.out;
  EXPECT_NE(parsed.out.find("INTEGER           :-011170"), std::string::npos) << parsed.out;
}

// ---- Decoder ----

struct Decoding {
  // Member order matters: bytes is built before stream points into its data, and stream before d
  // reads from it.
  explicit Decoding(Bytes b) : bytes(std::move(b)), stream(bytes.data(), int32_t(bytes.size())), d(&stream) {}
  Bytes bytes;
  MemoryStream stream;
  BER_decoder d;
};

TEST(BerDecoder, HeaderLengths) {
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t code;     // 0: read
    int32_t length;
  };
  // The indefinite form reports length -1. A four-byte length must stay at or below 0x7FFFFFFF, so
  // 0x80000000 cannot turn negative and 0xFFFFFFFF cannot pass as the indefinite -1. The tag's
  // five base-128 groups carry 35 bits, more than 32.
  const Case cases[] = {
      {"indefinite", {0x30, 0x80}, 0, -1},
      {"five length bytes", {0x04, 0x85, 1, 0, 0, 0, 0}, kErrLengthField, 0},
      {"2^31 is refused, not negative", {0x04, 0x84, 0x80, 0, 0, 0}, kErrLengthField, 0},
      {"0xFFFFFFFF is not the indefinite form", {0x04, 0x84, 0xFF, 0xFF, 0xFF, 0xFF}, kErrLengthField, 0},
      {"largest length", {0x04, 0x84, 0x7F, 0xFF, 0xFF, 0xFF}, 0, 0x7FFFFFFF},
      {"tag number past 32 bits", {0x1F, 0x90, 0x80, 0x80, 0x80, 0x00, 0x00}, kErrBase128, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream in(c.bytes.data(), int32_t(c.bytes.size()));
    int32_t t = 0, f = 0, len = 0;
    EXPECT_EQ(CodeOf([&] { ReadHeader(in, &t, &f, &len); }), c.code);
    if (c.code == 0) EXPECT_EQ(len, c.length);
  }
}

TEST(BerDecoder, ElementsMustFitTheirContainer) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // First case: the outer length of 5 covers 02 01 01 and only 2 more bytes, but the next child
  // needs 3. Third case: the inner element's 2-byte header, 3-byte integer and 00 00 terminator
  // take 7 bytes, more than the parent's 4.
  const Case cases[] = {
      {"last child one byte too long", {0x30, 0x05, 0x02, 0x01, 0x01, 0x02, 0x01}},
      {"huge length in a small file", {0x30, 0x84, 0x7F, 0xFF, 0xFF, 0xFF, 0x00}},
      {"indefinite element overruns its parent",
       {0x30, 0x04, 0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoding x(c.bytes);
    EXPECT_EQ(CodeOf([&] {
                // The overrun may surface in Enter, Peek, Skip or Leave, so the whole walk runs
                // inside one check.
                x.d.Enter();
                while (x.d.Peek(nullptr, nullptr)) x.d.Skip();
                x.d.Leave();
              }),
              kErrOverrun);
  }
}

TEST(BerDecoder, UnknownLengthLevelsAreBounded) {
  // Base64 text has no known length: a claimed element of 1 GB is refused
  // before anything is allocated or read.
  const std::string text = "MIR/////AgEB";  // 30 84 7F FF FF FF 02 01 01
  MemoryStream source(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
  Base64InStream in(&source);
  BER_decoder d(&in);
  // The refusal comes at the first header, before any content byte is read.
  EXPECT_EQ(CodeOf([&] { d.Peek(nullptr, nullptr); }), kErrOverrun);
}

TEST(BerDecoder, NestingIsCapped) {
  Bytes deep;
  // Forty nested indefinite SEQUENCE headers with no content or terminators.
  for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {0x30, 0x80});
  Decoding x(deep);
  EXPECT_EQ(CodeOf([&] {
              // Since 40 levels exist, reaching kErrTooDeep rather than an end-of-stream error
              // shows the cap kBerMaxDepth is below 40.
              for (;;) x.d.Enter();
            }),
            kErrTooDeep);
  EXPECT_EQ(x.d.Depth(), kBerMaxDepth);
  // The failed call lost its place in the stream: nothing more is read.
  EXPECT_EQ(CodeOf([&] { x.d.Peek(nullptr, nullptr); }), kErrBroken);
  EXPECT_EQ(CodeOf([&] { x.d.Skip(); }), kErrBroken);
  // Skipping the same input recurses no deeper.
  Decoding y(deep);
  // Skip on a fresh decoder descends through the same levels and stops at the same cap.
  EXPECT_EQ(CodeOf([&] { y.d.Skip(); }), kErrTooDeep);
}

// The outer length 0x0D = 13 covers the inner element (2-byte header, two 3-byte integers and the
// 00 00 terminator, 10 bytes) plus the 3-byte integer 3.
TEST(BerDecoder, IndefiniteLengthsAndCopies) {
  // SEQUENCE { indefinite SEQUENCE { 1, 2 } , 3 }
  const Bytes fixed = {0x30, 0x0D, 0x30, 0x80, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02,
                       0x00, 0x00, 0x02, 0x01, 0x03};
  {
    Decoding x(fixed);
    x.d.Enter();
    x.d.Enter();
    EXPECT_EQ(x.d.ReadInt(), 1);
    EXPECT_EQ(x.d.ReadInt(), 2);
    // Peek returns false at the end-of-contents marker, and Leave consumes it.
    EXPECT_FALSE(x.d.Peek(nullptr, nullptr));
    x.d.Leave();
    EXPECT_EQ(x.d.ReadInt(), 3);
    EXPECT_FALSE(x.d.Peek(nullptr, nullptr));
  }
  {
    Decoding x(fixed);
    x.d.Enter();
    MemoryStream copy;
    // CopyElement copies the whole inner element, header and terminator included, and returns its
    // size of 10. The stream then sits just after it.
    EXPECT_EQ(x.d.CopyElement(copy), 10);
    EXPECT_EQ(Bytes(copy.Data(), copy.Data() + copy.Position()), Bytes(fixed.begin() + 2, fixed.begin() + 12));
    EXPECT_EQ(x.d.ReadInt(), 3);  // the next sibling is still found
  }
}

TEST(BerDecoder, PrimitiveReads) {
  {
    // FF sign-extends to -1, and 00 80 is 128. An INTEGER with five content bytes is refused.
    Decoding x({0x02, 0x01, 0xFF, 0x02, 0x02, 0x00, 0x80, 0x02, 0x05, 1, 2, 3, 4, 5});
    EXPECT_EQ(x.d.ReadInt(), -1);
    EXPECT_EQ(x.d.ReadInt(), 128);
    EXPECT_EQ(CodeOf([&] { x.d.ReadInt(); }), kErrIntegerLength);
  }
  {
    Decoding x({0x03, 0x03, 0x00, 0x0A, 0x0B});
    // The first content byte gives 0 unused bits, and two data bytes give 16 bits. The size query
    // without a buffer leaves the element in place, as the second call still returns its data.
    EXPECT_EQ(x.d.ReadBits(nullptr, 0), 16);
    uint8_t two[2];
    EXPECT_EQ(x.d.ReadBits(two, 2), 16);
    EXPECT_EQ(two[0], 0x0A);
    EXPECT_EQ(two[1], 0x0B);
  }
  {
    // 8 x a length near 2^31 does not wrap into a small bit count.
    Bytes b = {0x03, 0x84, 0x7F, 0xFF, 0xFF, 0xFF, 0x00};
    MemoryStream s(b.data(), int32_t(b.size()));
    BER_decoder d(&s);
    // Any error passes here; what matters is that 8 * 0x7FFFFFFF is not accepted after wrapping.
    EXPECT_NE(CodeOf([&] { d.ReadBits(nullptr, 0); }), 0);
  }
  {
    // The only content byte is an unused-bit count of 9 with no data bytes, and it is refused.
    Decoding x({0x03, 0x01, 0x09});
    EXPECT_EQ(CodeOf([&] { x.d.ReadBits(nullptr, 0); }), kErrBits);
  }
}

TEST(BerDecoder, UtcTimes) {
  struct Case {
    std::string text;
    int32_t year, zoneHours, zoneMinutes, secondsPresent, code;
  };
  // In these cases two-digit years from 40 up map to 19xx and 39 maps to 2039. A negative zone
  // negates both hours and minutes, and ten digits mean no seconds.
  const Case cases[] = {
      {"991231235959Z", 1999, 0, 0, 1, 0},
      {"390101000000Z", 2039, 0, 0, 1, 0},
      {"400101000000Z", 1940, 0, 0, 1, 0},
      {"9912312359+0130", 1999, 1, 30, 0, 0},
      {"9912312359-0130", 1999, -1, -30, 0, 0},
      {"99123123595X", 0, 0, 0, 0, kErrTime},
      {"9912", 0, 0, 0, 0, kErrTime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Every text here is under 128 bytes, so one length byte suffices.
    Bytes b = {0x17, uint8_t(c.text.size())};
    b.insert(b.end(), c.text.begin(), c.text.end());
    Decoding x(b);
    ASN1_TIME t;
    EXPECT_EQ(CodeOf([&] { x.d.ReadTime(&t); }), c.code);
    if (c.code != 0) continue;
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.zoneHours, c.zoneHours);
    EXPECT_EQ(t.zoneMinutes, c.zoneMinutes);
    EXPECT_EQ(t.secondsPresent, c.secondsPresent);
  }
}

TEST(BerDecoder, IdentifiersReadBack) {
  const Bytes der = Written([](OutputStream* o) { ASN1_Oid("1.3.6.1.4.1.311.2.1.28").Encode(o); });
  Decoding x(der);
  ASN1_Oid oid;
  x.d.ReadOid(&oid);
  EXPECT_TRUE(oid.Equals("1.3.6.1.4.1.311.2.1.28"));
  MemoryStream again(der.data(), int32_t(der.size()));
  ASN1_Oid read;
  // ReadFrom returns the bytes consumed, header included: 12 here, since arc 311 = 2*128 + 55
  // takes two bytes.
  EXPECT_EQ(read.ReadFrom(again), int32_t(der.size()));
  EXPECT_EQ(read, oid);
  // A raw element re-encodes to the bytes it was read from.
  Decoding y(der);
  ASN1_RawObject raw;
  ASSERT_TRUE(raw.Decode(y.d));
  EXPECT_EQ(Written([&](OutputStream* o) { raw.Encode(o); }), der);
}

TEST(BerDecoder, SequenceWithoutHeaderWritesItsItemsBackToBack) {
  // Tag -1 writes no header of its own, so the items appear back to back.
  ASN1_Sequence bare(-1, 0);
  bare.Append(std::make_shared<ASN1_Null>());
  bare.Append(std::make_shared<ASN1_Octet>(Bytes{7}));
  EXPECT_EQ(Written([&](OutputStream* o) { bare.Encode(o); }), (Bytes{0x05, 0x00, 0x04, 0x01, 0x07}));
}

}  // namespace
