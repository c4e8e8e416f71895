// Signing a font file: the DSIG table fontTools reads, what is hashed, and
// every failure leaving the font as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/sign/dsig.h"
#include "formats/sign/pkcs7.h"
#include "formats/sign/private_key.h"
#include "formats/sign/sign_crypto.h"
#include "tests/formats/sign/sign_fixtures.h"

using namespace sign;
using Bytes = std::vector<uint8_t>;
using sign_test::Fixtures;

namespace {

const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf";

// Combines four bytes most significant first; for example, 00 00 00 14 gives 20.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Holds the offset and length of the last directory record that matched a tag, plus the number of
// matches, so tests can tell one DSIG table from a duplicated one.
struct TABLE_ENTRY {
  uint32_t offset = 0, length = 0;
  int32_t count = 0;
};

// Walks the sfnt table directory. The table count is the big-endian 16-bit value at byte 4, and
// 16-byte records start at byte 12, each with its tag at 0, offset at 8 and length at 12. For
// example, the third record sits at 12 + 32 = 44. Nothing is bounds-checked, so the input must be
// a well-formed font.
TABLE_ENTRY FindTable(const std::string& font, const char* tag) {
  TABLE_ENTRY e;
  const auto* p = reinterpret_cast<const uint8_t*>(font.data());
  const uint32_t n = uint32_t(p[4]) << 8 | p[5];
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* r = p + 12 + 16 * i;
    if (std::memcmp(r, tag, 4) == 0) {
      e.offset = Be32(r + 8);
      e.length = Be32(r + 12);
      ++e.count;
    }
  }
  return e;
}

// Builds a request that points at the fixture certificate and key. The failure tests swap in other
// fixture names to reach each error.
SIGN_REQUEST Request(const char* cert = "cert.der", const char* key = "strong.pvk") {
  SIGN_REQUEST r;
  r.use = true;
  r.certificatePath = Fixtures().Path(cert);
  r.keyPath = Fixtures().Path(key);
  r.programName = u"Quorvin";
  r.moreInfoUrl = "https://example.org";
  return r;
}

// Follows the DSIG header to the first record's block offset at byte 16. In that block the
// signature length is at +4 and the bytes start at +8; with offset 20, the length is read at
// table+24 and the data starts at table+28.
Bytes SignatureOf(const std::string& font) {
  const TABLE_ENTRY e = FindTable(font, "DSIG");
  const auto* p = reinterpret_cast<const uint8_t*>(font.data()) + e.offset;
  const uint32_t offset = Be32(p + 16);
  const uint32_t length = Be32(p + offset + 4);
  return Bytes(p + offset + 8, p + offset + 8 + length);
}

TEST(SignFont, DsigTableAsFontToolsReadsIt) {
  REQUIRE_FIXTURES();
  const std::string out = Fixtures().Path("signed.ttf");
  SIGN_OUTCOME outcome;
  ASSERT_EQ(SignFontFile(kFont, out, Request(), "secret", &outcome), kSignOk);
  EXPECT_FALSE(outcome.timeStampAsked);
  const std::string font = test_files::ReadFile(out);
  const TABLE_ENTRY dsig = FindTable(font, "DSIG");
  ASSERT_EQ(dsig.count, 1);
  // The table length must be padded to a 4-byte boundary.
  EXPECT_EQ(dsig.length % 4, 0u);
  const auto* p = reinterpret_cast<const uint8_t*>(font.data()) + dsig.offset;
  EXPECT_EQ(Be32(p), 1u);           // version
  EXPECT_EQ(p[4] << 8 | p[5], 1);   // numSigs
  EXPECT_EQ(p[6] << 8 | p[7], 1);   // flags
  // 20 is the 8-byte header plus one 12-byte signature record, so the block follows the record
  // directly.
  EXPECT_EQ(Be32(p + 16), 20u);     // the only block's offset

  // fontTools must agree with the bytes read here: cbSignature and the length of its pkcs7 field
  // both equal the block length found by SignatureOf.
  const auto read = test_run::RunProgram(
      {QUORVIN_PYTHON, "-c",
       "import sys\nfrom fontTools.ttLib import TTFont\nd = TTFont(sys.argv[1])['DSIG']\n"
       "r = d.signatureRecords[0]\n"
       "print(d.ulVersion, d.usNumSigs, d.usFlag, r.ulFormat, r.ulOffset, r.cbSignature, len(r.pkcs7))",
       out});
  ASSERT_EQ(read.status, 0);
  const size_t n = SignatureOf(font).size();
  EXPECT_EQ(read.out, "1 1 1 1 20 " + std::to_string(n) + " " + std::to_string(n) + "\n");

  const std::string sig = Fixtures().Path("dsig.p7");
  const Bytes signature = SignatureOf(font);
  test_files::WriteFile(sig, std::string(signature.begin(), signature.end()));
  // openssl must parse the extracted block as DER PKCS#7 and list the signer certificate.
  const auto certs = test_run::RunProgram({"openssl", "pkcs7", "-inform", "DER", "-in", sig, "-print_certs", "-noout"});
  EXPECT_NE(certs.out.find("Quorvin Test Signer"), std::string::npos);
}

TEST(SignFont, TheSignatureCoversTheRewrittenFontAndFlags) {
  REQUIRE_FIXTURES();
  Bytes image;
  // SignedImage yields the bytes that get hashed; they end with the flags value 1 as a big-endian
  // 16-bit number.
  ASSERT_EQ(SignedImage(kFont, &image), kSignOk);
  ASSERT_GE(image.size(), 2u);
  EXPECT_EQ(image[image.size() - 2], 0x00);
  EXPECT_EQ(image[image.size() - 1], 0x01);

  // Without a time stamp the DSIG signature is exactly the signed data
  // built over that image.
  std::vector<std::shared_ptr<PKCS7_certificate>> list;
  ASSERT_EQ(LoadCertificates(Fixtures().Path("cert.der"), &list), kSignOk);
  RSA_KEY key;
  FileStream f;
  f.Open(Fixtures().Path("strong.pvk").c_str());
  ASSERT_EQ(ReadPrivateKeyFile(f, "secret", &key), 0);
  Bytes indirect, expected;
  ASSERT_GT(BuildIndirectData(image.data(), image.size(), kDigestSha1, &indirect), 0);
  // Builds the expected signature independently from the same image, certificate and key, so the
  // two can be compared byte for byte.
  ASSERT_GT(BuildSignedData(list, indirect, kDigestSha1, 0, u"Quorvin", "https://example.org", key, &expected), 0);

  const std::string out = Fixtures().Path("signed2.ttf");
  ASSERT_EQ(SignFontFile(kFont, out, Request(), "secret", nullptr), kSignOk);
  EXPECT_EQ(SignatureOf(test_files::ReadFile(out)), expected);

  // Signing the signed font again hashes the same image (its DSIG is left
  // out) and leaves one DSIG table.
  Bytes again;
  ASSERT_EQ(SignedImage(out, &again), kSignOk);
  EXPECT_EQ(again, image);
  const std::string twice = Fixtures().Path("signed3.ttf");
  ASSERT_EQ(SignFontFile(out, twice, Request(), "secret", nullptr), kSignOk);
  const std::string font = test_files::ReadFile(twice);
  EXPECT_EQ(FindTable(font, "DSIG").count, 1);
  // The image is unchanged, so signing the signed font yields the very same signature block.
  EXPECT_EQ(SignatureOf(font), expected);
}

TEST(SignFont, FailuresSayWhyAndLeaveTheFont) {
  REQUIRE_FIXTURES();
  // A key file marked enciphered but without salt, read with no password.
  std::string none = test_files::ReadFile(Fixtures().Path("none.pvk"));
  // Writing 1 at byte 12 matches le32(b, 12, 1) in the key-file tests, which marks the file
  // enciphered without giving it a salt.
  none[12] = 1;
  test_files::WriteFile(Fixtures().Path("nosalt.pvk"), none);
  test_files::WriteFile(Fixtures().Path("notafont.ttf"), std::string(200, 'x'));
  struct Case {
    const char* name;
    const char* input;
    SIGN_REQUEST request;
    const char* password;
    int32_t result;
  };
  // Each case is expected to stop at a different check, and the result code names which one.
  const Case cases[] = {
      {"input missing", "/nonexistent/font.ttf", Request(), "secret", kSignCannotOpenInput},
      {"not a font", "notafont.ttf", Request(), "secret", kSignBrokenFont},
      {"certificate missing", kFont, Request("missing.der"), "secret", kSignCannotOpenCertificate},
      {"no certificate in the file", kFont, Request("key.pem"), "secret", kSignBadCertificate},
      {"key missing", kFont, Request("cert.der", "missing.pvk"), "secret", kSignCannotOpenKey},
      {"no salt, no password", kFont, Request("cert.der", "nosalt.pvk"), "", kSignBadKey},
      {"wrong password", kFont, Request(), "not it", kSignWrongPassword},
      {"certificate of another key", kFont, Request("other-cert.der"), "secret", kSignKeyMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Absolute paths are used as they are; the other inputs are fixture names.
    const std::string input = c.input[0] == '/' ? c.input : Fixtures().Path(c.input);
    const std::string out = Fixtures().Path("target.ttf");
    test_files::WriteFile(out, "unsigned");
    EXPECT_EQ(SignFontFile(input, out, c.request, c.password, nullptr), c.result);
    EXPECT_EQ(test_files::ReadFile(out), "unsigned");
    // Every failure code must map to a nonzero message text id.
    EXPECT_NE(SignResultTextId(c.result), 0u);
  }
}

TEST(SignFont, SignGeneratedFontInPlace) {
  REQUIRE_FIXTURES();
  const std::string path = Fixtures().Path("generated.ttf");
  const std::string original = test_files::ReadFile(kFont);
  test_files::WriteFile(path, original);
  int32_t asked = 0;
  std::string seen;
  // Returning false stands for a cancelled password prompt; the counter records each time the
  // prompt is shown.
  auto cancel = [&](std::string*) { ++asked; return false; };
  auto give = [&](std::string* p) { ++asked; *p = "secret"; return true; };

  SIGN_REQUEST off = Request();
  off.use = false;
  // With use off, SignGeneratedFont returns before it asks for a password.
  EXPECT_EQ(SignGeneratedFont(path, off, give), kSignNotRequested);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(SignGeneratedFont(path, Request(), cancel), kSignNotRequested);
  EXPECT_EQ(asked, 1);
  // A cancelled prompt leaves the generated font untouched.
  EXPECT_EQ(test_files::ReadFile(path), original);
  EXPECT_EQ(SignGeneratedFont(path, Request(), give), kSignOk);
  EXPECT_EQ(asked, 2);
  // Signing in place writes exactly one DSIG table into the file at path.
  EXPECT_EQ(FindTable(test_files::ReadFile(path), "DSIG").count, 1);
}

TEST(SignFont, DsigTableReadsBackWithinItsLength) {
  REQUIRE_FIXTURES();
  const std::string out = Fixtures().Path("readback.ttf");
  ASSERT_EQ(SignFontFile(kFont, out, Request(), "secret", nullptr), kSignOk);
  const std::string font = test_files::ReadFile(out);
  const TABLE_ENTRY e = FindTable(font, "DSIG");
  struct Case {
    const char* name;
    std::function<void(std::string&)> change;
    bool reads;
  };
  const Case cases[] = {
      {"as written", [](std::string&) {}, true},
      {"numSigs beyond the table", [&](std::string& f) { f[e.offset + 4] = char(0x7F); }, false},
      {"signature length beyond the table", [&](std::string& f) { f[e.offset + 20 + 4] = char(0x7F); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string changed = font;
    c.change(changed);
    TTF_FILE_RAM file(changed.data(), int32_t(changed.size()));
    MY_TT_FONT f;
    f.source = &file;
    DSIG_TABLE table;
    table.owner = &f;
    table.offset = e.offset;
    // The table is bound to the directory offset and length by hand, so Read can only check counts
    // against e.length.
    table.length = e.length;
    bool read = true;
    try {
      // Read reports a table that overruns its length by throwing OT_EXCEPTION; a read that does
      // not throw counts as success.
      table.Read(&file);
    } catch (const OT_EXCEPTION&) {
      read = false;
    }
    EXPECT_EQ(read, c.reads);
    if (read) {
      ASSERT_EQ(table.signatures.size(), 1u);
      // A successful read must hold the same bytes that SignatureOf extracts.
      EXPECT_EQ(table.signatures[0].data, SignatureOf(font));
    }
  }
}

}  // namespace
