// Time stamps: the request text, the reply reader, and whole exchanges with
// a stand-in server on 127.0.0.1 that this test starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "formats/sign/dsig.h"
#include "formats/sign/pkcs7.h"
#include "formats/sign/private_key.h"
#include "formats/sign/sign_crypto.h"
#include "formats/sign/time_stamp.h"
#include "tests/formats/sign/sign_fixtures.h"

using namespace sign;
using Bytes = std::vector<uint8_t>;
using sign_test::Fixtures;

namespace {

// The font file that every signing case signs. Each run writes a new signed copy and leaves this
// file as it is.
const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf";

// Puts separator between the writer's lines and none after the last one. CRLF is the default, and
// the "header" reply uses "\n" to test other line breaks.
std::string Base64Lines(const Bytes& b, const char* separator = "\r\n") {
  Base64LineWriter w(b.data(), b.size());
  std::string all, line;
  while (w.NextLine(&line)) all += (all.empty() ? "" : separator) + line;
  return all;
}

// 100 bytes make 136 base64 characters, because 34 groups of 3 bytes each give 4 characters. The
// writer splits them into 72 and then 64. The last group holds only the final 0xAB, so it ends
// with two pad characters.
TEST(TimeStampText, RequestLines) {
  const Bytes data(100, 0xAB);
  Base64LineWriter w(data.data(), data.size());
  std::string line;
  ASSERT_TRUE(w.NextLine(&line));
  EXPECT_EQ(line.size(), 72u);
  ASSERT_TRUE(w.NextLine(&line));
  EXPECT_EQ(line.size(), 64u);
  EXPECT_EQ(line.substr(60), "qw==");
  EXPECT_FALSE(w.NextLine(&line));

  // The body is the DER request, which decodes back to the data.
  const std::string body = BuildRequestBody(Bytes{1, 2, 3});
  const Bytes der = DecodeBase64Text(body);
  MemoryStream in(der.data(), int32_t(der.size()));
  BER_decoder d(&in);
  // Enter steps into the next constructed element. The OIDs and octets must be read in the order
  // they are nested, or the decoder reads the wrong element.
  d.Enter();
  ASN1_Oid type;
  d.ReadOid(&type);
  EXPECT_TRUE(type.Equals("1.3.6.1.4.1.311.3.2.1"));
  d.Enter();
  d.ReadOid(&type);
  EXPECT_TRUE(type.Equals("1.2.840.113549.1.7.1"));
  d.Enter();
  uint8_t got[3];
  EXPECT_EQ(d.ReadOctets(got, 3), 3);
  EXPECT_EQ(Bytes(got, got + 3), (Bytes{1, 2, 3}));
}

// The reply text may be bare base64 or headers followed by a blank line. Decoding stops at a pad
// or a bad character. In the last case, "QUJD" gives "ABC", then "QU" gives one more byte, 'A',
// before '*' ends the text, so the third line is never read.
TEST(TimeStampText, ReplyText) {
  struct Case {
    const char* name;
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"bare base64", "QUJD\r\nREVG\r\n", "ABCDEF"},
      {"header and blank line", "Content-Type: application/octet-stream\r\n\r\nQUJD\r\n", "ABC"},
      {"transfer encoding not base64 skips the data",
       "Content-Type: x\r\nContent-Transfer-Encoding: binary\r\nQUJD\r\n", ""},
      {"transfer encoding base64", "Content-Transfer-Encoding: base64\r\nQUJD\r\n", "ABC"},
      {"pad ends the text", "QUI=\r\nQUJD\r\n", "AB"},
      {"a bad character ends it", "QUJD\r\nQU*D\r\nQUJD\r\n", "ABCA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes b = DecodeBase64Text(c.text);
    EXPECT_EQ(std::string(b.begin(), b.end()), c.bytes);
  }
}

// The query and the fragment are not part of path, and port is 0 when none is given. IPv6 brackets
// stay in host. A URL with no path fails but keeps the scheme and host it found, and a port that
// is not a number fails with host left empty.
TEST(TimeStampText, EndpointUrls) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* host;
    int32_t port;
    const char* path;
    bool parsed;
  };
  const Case cases[] = {
      {"http://ts.example.org/stamp?x=1#f", "http", "ts.example.org", 0, "/stamp", true},
      {"http://127.0.0.1:8123/a/b", "http", "127.0.0.1", 8123, "/a/b", true},
      {"http://[::1]:99/x", "http", "[::1]", 99, "/x", true},
      {"http://ts.example.org", "http", "ts.example.org", 0, "", false},
      {"http://host:notaport/x", "http", "", 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    URL_PARTS u;
    EXPECT_EQ(u.Parse(c.url), c.parsed);
    EXPECT_EQ(u.scheme, c.scheme);
    EXPECT_EQ(u.host, c.host);
    EXPECT_EQ(u.port, c.port);
    EXPECT_EQ(u.path, c.path);
  }
}

// The stand-in server, started for the test suite and stopped after it.
class TimeStampServer : public testing::Test {
 protected:
  // Starts the Python server script once for all tests of the suite, passing it the temporary
  // folder. It then waits for the script to write a "port" file there, polling up to 200 times at
  // 50 ms each, which is at most 10 s. If the spawn fails, pid is 0 and the wait is skipped.
  static void SetUpTestSuite() {
    folder = new test_files::TempFolder;
    const std::string script = std::string(QUORVIN_SOURCE_DIR) + "/tests/formats/sign/time_stamp_stub.py";
    std::vector<std::string> argv = {QUORVIN_PYTHON, script, folder->Path()};
    std::vector<char*> args;
    // posix_spawn takes non-const char pointers. args points into argv's strings, so argv must
    // outlive the spawn call.
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    // posix_spawn does not search PATH, so the first argument must be a full path to the
    // interpreter.
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) pid = 0;
    for (int i = 0; i < 200 && pid != 0 && !std::filesystem::exists(folder->Path() + "port"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    port = test_files::ReadFile(folder->Path() + "port");
  }
  // SIGTERM, then waitpid, so the child has exited and been reaped before its folder is deleted.
  static void TearDownTestSuite() {
    if (pid != 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    delete folder;
  }
  // The reply name is the path. The query is added so that every exchange sends a URL with a
  // query, which the endpoint parser leaves out of the path.
  static std::string Url(const std::string& name) { return "http://127.0.0.1:" + port + "/" + name + "?q=1"; }
  // Each reply is written as "<name>.reply" in the folder handed to the server script, before any
  // case asks for Url(name).
  static void Reply(const std::string& name, const std::string& text) {
    test_files::WriteFile(folder->Path() + name + ".reply", text);
  }

  // Static members are shared by every test of the suite. folder is on the heap so it lives from
  // SetUpTestSuite until TearDownTestSuite deletes it.
  static inline test_files::TempFolder* folder = nullptr;
  static inline pid_t pid = 0;
  static inline std::string port;
};

// The server certificate of MakeReply's default is self-signed: the
// user's roots file names it.
SIGN_REQUEST Request() {
  // Signs with cert.der and strong.pvk, whose password is passed to SignFontFile on its own. The
  // roots file is other-cert.pem because MakeReply's default countersigner is that self-signed
  // certificate. No timeStampUrl is set, so this request alone asks for no stamp.
  SIGN_REQUEST r;
  r.use = true;
  r.certificatePath = Fixtures().Path("cert.der");
  r.keyPath = Fixtures().Path("strong.pvk");
  r.timeStampRootsPath = Fixtures().Path("other-cert.pem");
  return r;
}

// Reads the DSIG table of a signed font and returns the bytes of its first signature. It returns
// an empty vector when there is no DSIG. at(0) throws if the table holds no signature.
Bytes SignatureOf(const std::string& path) {
  MY_TT_FONT font;
  TTF_FILE_PC file(path.c_str(), kTtfOpenRead, 0);
  font.source = &file;
  font.ReadDirectory();
  auto* dsig = static_cast<DSIG_TABLE*>(font.FindTable("DSIG"));
  if (dsig == nullptr) return {};
  dsig->Read(nullptr);
  return dsig->signatures.at(0).data;
}

// A reply a server would send for encryptedDigest: signed data over it,
// countersigned with the other key, whose certificate (the named file) it
// carries, and the extra certificate file when given.
Bytes MakeReply(const Bytes& encryptedDigest, const char* certificate = "other-cert.der",
                const char* extra = nullptr) {
  // list[0] is the named certificate, and the signer's issuer and serial are copied from it. The
  // key below is other.pvk, so the named certificate must be one made for the other key, as
  // other-cert.der and stamps-cert.der are.
  std::vector<std::shared_ptr<PKCS7_certificate>> list;
  EXPECT_EQ(LoadCertificates(Fixtures().Path(certificate), &list), kSignOk);
  if (extra != nullptr) {
    std::vector<std::shared_ptr<PKCS7_certificate>> more;
    EXPECT_EQ(LoadCertificates(Fixtures().Path(extra), &more), kSignOk);
    list.insert(list.end(), more.begin(), more.end());
  }
  RSA_KEY key;
  FileStream f;
  f.Open(Fixtures().Path("other.pvk").c_str());
  // 0 means the key file was read with that password.
  EXPECT_EQ(ReadPrivateKeyFile(f, "secret", &key), 0);
  auto content = std::make_shared<PKCS7_ContentInfo>();
  content->contentType.SetFromText("1.2.840.113549.1.7.1");
  // The content is the digest being countersigned. A different value, as in otherDigest, gives a
  // reply that does not match the signature, and the "unverified" case expects that.
  content->content = encryptedDigest;
  auto signer = std::make_shared<PKCS7_SignerInfo>();
  signer->content = content;
  signer->key = &key;
  signer->digest = kDigestSha1;
  signer->issuer = std::make_shared<ASN1_RawObject>(-1, 0, list[0]->certificate->issuer);
  signer->serial = std::make_shared<ASN1_RawObject>(-1, 0, list[0]->certificate->serial);
  auto time = std::make_shared<PKCS7_Attribute>("1.2.840.113549.1.9.5");
  // The value is a UTCTime in the form YYMMDDhhmmssZ. It is stored under universal tag 23 as the
  // single value of an authenticated attribute.
  const std::string utc = "260101000000Z";
  time->values.push_back(std::make_shared<ASN1_RawObject>(23, 0, Bytes(utc.begin(), utc.end())));
  signer->authenticatedAttributes.push_back(time);
  PKCS7_SignedData reply;
  reply.content = content;
  for (const auto& c : list) reply.certificates.push_back(c);
  reply.signerInfos.push_back(signer);
  MemoryStream out;
  reply.Encode(&out);
  // Position is the number of bytes Encode wrote, so only the encoded reply is returned.
  return Bytes(out.Data(), out.Data() + out.Position());
}

TEST_F(TimeStampServer, ExchangesAndTheirOutcomes) {
  REQUIRE_FIXTURES();
  ASSERT_FALSE(port.empty()) << "the stand-in server did not start";
  // Unstamped first: its encrypted digest is what the server countersigns
  // (the signature is deterministic, so a stamped run signs the same).
  const std::string plain = folder->Path() + "plain.ttf";
  // Signed without a stamp and without an outcome. This signature is the baseline that every
  // unstamped case must match byte for byte.
  ASSERT_EQ(SignFontFile(kFont, plain, Request(), "secret", nullptr), kSignOk);
  const Bytes unstamped = SignatureOf(plain);
  PKCS7_SignedData own;
  {
    MemoryStream in(unstamped.data(), int32_t(unstamped.size()));
    BER_decoder d(&in);
    ASSERT_TRUE(own.Decode(d));
  }
  // The encrypted digest of the baseline signer is the value sent for stamping and the value each
  // good reply countersigns.
  const Bytes encrypted = OctetContent(*static_cast<PKCS7_EncodedSignerInfo&>(*own.signerInfos[0]).encryptedDigest);
  const Bytes reply = MakeReply(encrypted);
  Bytes otherDigest = encrypted;
  // Flipping the low bit of the first byte gives a digest that the real signature does not have.
  otherDigest[0] ^= 1;
  Reply("good", Base64Lines(reply));
  Reply("header", "Content-Type: application/octet-stream\r\n\r\n" + Base64Lines(reply, "\n") + "\r\n");
  // These bytes are not a complete DER object, so reading them must fail with kStampBadReply.
  Reply("bad", Base64Lines(Bytes{0x30, 0x84, 0x7F, 0xFF, 0xFF, 0xFF, 0x01}));
  Reply("unverified", Base64Lines(MakeReply(otherDigest)));
  // The same reply as "good" but sent as raw bytes, not base64 text. It must be rejected rather
  // than read as DER.
  Reply("binary", std::string(reply.begin(), reply.end()));
  // Countersigned by the certificate that the private root issued for the other key. The second
  // reply also carries the root certificate itself.
  Reply("issued", Base64Lines(MakeReply(encrypted, "stamps-cert.der")));
  Reply("issued-with-root", Base64Lines(MakeReply(encrypted, "stamps-cert.der", "root-cert.der")));
  const std::string privateRoot = Fixtures().Path("root-cert.pem");

  struct Case {
    const char* name;
    std::string url;
    bool stamped;
    int32_t failure;
    // The default member initializer gives each case that lists only four values the user's roots
    // file that trusts the self-signed countersigner.
    std::string roots = Fixtures().Path("other-cert.pem");  // the user's roots file
  };
  // "refuse" and "oversize" have no reply file written above, so those answers come from the
  // server script itself.
  const Case cases[] = {
      {"bare base64", Url("good"), true, 0},
      {"header line", Url("header"), true, 0},
      {"status 500", Url("refuse"), false, kStampRefused},
      {"over 1 MB", Url("oversize"), false, kStampBadReply},
      {"bad DER", Url("bad"), false, kStampBadReply},
      {"raw DER, not base64", Url("binary"), false, kStampBadReply},
      {"countersigns another digest", Url("unverified"), false, kStampUnverified},
      {"unreachable", "http://127.0.0.1:1/stamp", false, kStampNotSent},
      // The countersigning certificate must chain to a trusted root.
      {"issued by the user's root", Url("issued"), true, 0, privateRoot},
      {"self-signed, no user roots", Url("good"), false, kStampUntrusted, ""},
      {"issued by a root nobody trusts", Url("issued"), false, kStampUntrusted, ""},
      {"the reply's own root is not trusted", Url("issued-with-root"), false, kStampUntrusted, ""},
      {"the user's roots name another root", Url("issued"), false, kStampUntrusted,
       Fixtures().Path("other-cert.pem")},
  };
  // Every case signs again into the same output file, overwriting the last one, and reads its
  // signature back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SIGN_REQUEST r = Request();
    r.timeStampUrl = c.url;
    r.timeStampRootsPath = c.roots;
    SIGN_OUTCOME outcome;
    const std::string out = folder->Path() + "stamped.ttf";
    // Signing succeeds even when the stamp fails. The failure shows only in the outcome, and the
    // signature is left unstamped.
    ASSERT_EQ(SignFontFile(kFont, out, r, "secret", &outcome), kSignOk);
    EXPECT_TRUE(outcome.timeStampAsked);
    EXPECT_EQ(outcome.timeStamped, c.stamped);
    EXPECT_EQ(outcome.timeStampFailure, c.failure);
    const Bytes signature = SignatureOf(out);
    // A failed stamp must leave the signature identical to the baseline, and every failure code
    // must have a message text.
    if (!c.stamped) {
      EXPECT_EQ(signature, unstamped);
      EXPECT_NE(SignTimeStampTextId(c.failure), 0u);
      continue;
    }
    // The request carried our encrypted digest.
    const std::string request = test_files::ReadFile(folder->Path() + "request");
    EXPECT_NE(request.find("\r\n"), std::string::npos);
    const Bytes der = DecodeBase64Text(request);
    EXPECT_NE(std::search(der.begin(), der.end(), encrypted.begin(), encrypted.end()), der.end());
    // The stamped signature: the server's certificate added, the
    // countersignature as an unauthenticated attribute.
    MemoryStream in(signature.data(), int32_t(signature.size()));
    BER_decoder d(&in);
    PKCS7_SignedData stamped;
    ASSERT_TRUE(stamped.Decode(d));
    // The signer's certificate and the countersigner's certificate. The second reply in the
    // "issued" cases is not the one used for stamping.
    EXPECT_EQ(stamped.certificates.size(), 2u);  // ours and the server's
    ASSERT_EQ(stamped.signerInfos.size(), 1u);
    const auto& signer = static_cast<const PKCS7_EncodedSignerInfo&>(*stamped.signerInfos[0]);
    ASSERT_TRUE(signer.unauthenticatedAttributes);
    MemoryStream attrs;
    signer.unauthenticatedAttributes->Encode(&attrs);
    // The DER encoding of an object identifier, which must occur in the encoded unauthenticated
    // attributes.
    const Bytes counter = {0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x09, 0x06};
    const Bytes a(attrs.Data(), attrs.Data() + attrs.Position());
    EXPECT_NE(std::search(a.begin(), a.end(), counter.begin(), counter.end()), a.end());
    // The rest of the signature is unchanged: the same encrypted digest.
    EXPECT_EQ(OctetContent(*signer.encryptedDigest), encrypted);
  }
}

}  // namespace
