// Certificates, certificate bundles and the PKCS#7 signature: read from
// files openssl made, written so that openssl reads them back.
#include <gtest/gtest.h>

#include "formats/sign/dsig.h"
#include "formats/sign/pkcs7.h"
#include "formats/sign/private_key.h"
#include "formats/sign/sign_crypto.h"
#include "tests/formats/sign/sign_fixtures.h"

using namespace sign;
using Bytes = std::vector<uint8_t>;
using sign_test::Fixtures;

namespace {

Bytes FileBytes(const std::string& path) {
  const std::string s = test_files::ReadFile(path);
  return Bytes(s.begin(), s.end());
}

// Returns nullptr when decoding fails, so tests can check the result as a boolean.
std::shared_ptr<PKCS7_certificate> DecodeCertificate(const Bytes& der) {
  MemoryStream in(der.data(), int32_t(der.size()));
  BER_decoder d(&in);
  auto c = std::make_shared<PKCS7_certificate>();
  return c->Decode(d) ? c : nullptr;
}

TEST(Certificates, EveryFileFormLoads) {
  REQUIRE_FIXTURES();
  struct Case {
    const char* file;
    size_t count;
    int32_t result;
  };
  // The single-certificate forms each load one entry and the two-certificate bundle loads two. A
  // PEM key with no certificate, and a bundle without certificates, both give kSignBadCertificate,
  // and the list stays empty on every failure.
  const Case cases[] = {
      {"cert.der", 1, kSignOk},   {"cert.pem", 1, kSignOk},   {"cert.b64", 1, kSignOk},
      {"cert.u16", 1, kSignOk},   {"bundle.p7b", 2, kSignOk}, {"key.pem", 0, kSignBadCertificate},
      {"empty.p7b", 0, kSignBadCertificate},  // a bundle without certificates
      {"missing", 0, kSignCannotOpenCertificate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::shared_ptr<PKCS7_certificate>> list;
    EXPECT_EQ(LoadCertificates(Fixtures().Path(c.file), &list), c.result);
    EXPECT_EQ(list.size(), c.count);
  }
}

TEST(Certificates, PemWithAnythingBeforeTheMarkerIsNotPem) {
  REQUIRE_FIXTURES();
  const std::string pem = test_files::ReadFile(Fixtures().Path("cert.pem"));
  const std::string path = Fixtures().Path("prefixed.pem");
  // Each prefix, a UTF-8 byte order mark or two blank lines, must make the loader refuse the file,
  // so PEM is recognised only when the marker starts at the first byte.
  for (const std::string& prefix : {std::string("\xEF\xBB\xBF"), std::string("\n\n")}) {
    test_files::WriteFile(path, prefix + pem);
    std::vector<std::shared_ptr<PKCS7_certificate>> list;
    EXPECT_EQ(LoadCertificates(path, &list), kSignBadCertificate);
  }
}

TEST(Certificates, FieldsOfTheCertificate) {
  REQUIRE_FIXTURES();
  const Bytes der = FileBytes(Fixtures().Path("cert.der"));
  auto c = DecodeCertificate(der);
  ASSERT_TRUE(c);
  const X509_certificate& x = *c->certificate;
  // 2048 bits with the leading zero of the DER INTEGER kept as the last byte.
  EXPECT_EQ(x.modulus.size(), 257u);
  EXPECT_EQ(x.modulus.back(), 0);
  // 01 00 01 is 65537 whichever way the bytes are read, so this check does not depend on byte
  // order.
  EXPECT_EQ(x.exponent, (Bytes{0x01, 0x00, 0x01}));
  EXPECT_EQ(x.codeSigningPurpose, kPurposeIndividual);
  // Issuer and serial are kept as whole DER elements, starting with the SEQUENCE (0x30) and
  // INTEGER (0x02) tags.
  EXPECT_EQ(x.issuer.front(), 0x30);
  EXPECT_EQ(x.serial.front(), 0x02);
  // The entry re-encodes to exactly its bytes.
  MemoryStream out;
  c->Encode(&out);
  // The re-encoded entry must match the source file byte for byte, not just decode the same way.
  EXPECT_EQ(Bytes(out.Data(), out.Data() + out.Position()), der);
  // Without the extension the purpose stays 0.
  auto other = DecodeCertificate(FileBytes(Fixtures().Path("other-cert.der")));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->certificate->codeSigningPurpose, kPurposeNone);
}

TEST(Certificates, DamagedCertificatesAreRefused) {
  REQUIRE_FIXTURES();
  const Bytes der = FileBytes(Fixtures().Path("cert.der"));
  // Every truncation fails cleanly.
  for (size_t cut : {size_t(1), size_t(10), der.size() / 2, der.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(DecodeCertificate(Bytes(der.begin(), der.begin() + long(cut))));
  }
  // A key algorithm other than RSA: the rsaEncryption identifier's last arc
  // changed (1.2.840.113549.1.1.1 -> .1.1.2).
  Bytes ec = der;
  // These are the DER content bytes of the identifier; index 8 is its last arc.
  const Bytes rsa = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01};
  auto at = std::search(ec.begin(), ec.end(), rsa.begin(), rsa.end());
  ASSERT_NE(at, ec.end());
  at[8] = 0x02;
  EXPECT_FALSE(DecodeCertificate(ec));
}

TEST(SignedData, DigestAlgorithmsSetFollowsTheSigners) {
  struct Case {
    const char* name;
    std::vector<int32_t> digests;
    Bytes set;
  };
  // These are the complete AlgorithmIdentifier encodings: 14 bytes for MD5 and 11 for SHA-1.
  const Bytes md5 = {0x30, 0x0C, 0x06, 0x08, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x02, 0x05, 0x05, 0x00};
  const Bytes sha1 = {0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02, 0x1A, 0x05, 0x00};
  // Builds the expected SET by concatenating the parts and adding 0x31 with a one-byte length,
  // which only works for contents under 128 bytes. SHA-1 alone gives 31 0B, and MD5 plus SHA-1
  // gives 31 19 (25 bytes).
  auto set = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    all.insert(all.begin(), {0x31, uint8_t(all.size())});
    return all;
  };
  const Case cases[] = {
      {"no signer", {}, {0x31, 0x00}},
      {"SHA-1 only", {kDigestSha1, kDigestSha1}, set({sha1})},
      {"MD5 first", {kDigestSha1, kDigestMd5}, set({md5, sha1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PKCS7_SignedData s;
    s.content = std::make_shared<PKCS7_ContentInfo>();
    s.content->contentType.SetFromText("1.2.840.113549.1.7.1");
    for (int32_t digest : c.digests) {
      auto signer = std::make_shared<PKCS7_EncodedSignerInfo>();
      signer->digest = digest;
      // Every other signer field is a NULL placeholder, because only the digest field feeds the
      // SET.
      for (auto* part : {&signer->version, &signer->issuerAndSerial, &signer->digestAlgorithm,
                         &signer->digestEncryptionAlgorithm, &signer->encryptedDigest})
        *part = std::make_shared<ASN1_RawObject>(-1, 0, Bytes{0x05, 0x00});
      s.signerInfos.push_back(signer);
    }
    MemoryStream out;
    // EncodeContent writes the SignedData body without its outer header, so the version INTEGER is
    // at byte 0.
    s.EncodeContent(&out);
    const Bytes content(out.Data(), out.Data() + out.Position());
    // version 1, then the SET.
    ASSERT_GE(content.size(), 3 + c.set.size());
    EXPECT_EQ(Bytes(content.begin() + 3, content.begin() + 3 + long(c.set.size())), c.set);
    if (c.digests.empty()) {
      const Bytes tail(content.end() - 2, content.end());
      EXPECT_EQ(tail, (Bytes{0x31, 0x00}));  // signerInfos
      // The content info without content: A0 02 04 00 after its type.
      const Bytes empty = {0xA0, 0x02, 0x04, 0x00};
      EXPECT_NE(std::search(content.begin(), content.end(), empty.begin(), empty.end()), content.end());
    }
  }
}

TEST(SignedData, SignersAreReadWithoutCertificates) {
  // The certificates are optional; a time-stamp reply may leave them out.
  PKCS7_SignedData s;
  s.content = std::make_shared<PKCS7_ContentInfo>();
  s.content->contentType.SetFromText("1.2.840.113549.1.7.1");
  auto signer = std::make_shared<PKCS7_EncodedSignerInfo>();
  signer->digest = kDigestSha1;
  // Each field is a minimal raw DER element, just enough for the signer to encode and decode
  // again.
  signer->version = std::make_shared<ASN1_RawObject>(-1, 0, Bytes{0x02, 0x01, 0x01});
  signer->issuerAndSerial = std::make_shared<ASN1_RawObject>(-1, 0, Bytes{0x30, 0x00});
  signer->digestAlgorithm =
      std::make_shared<ASN1_RawObject>(-1, 0, Bytes{0x30, 0x07, 0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02, 0x1A});
  signer->digestEncryptionAlgorithm = std::make_shared<ASN1_RawObject>(-1, 0, Bytes{0x30, 0x00});
  signer->encryptedDigest = std::make_shared<ASN1_RawObject>(-1, 0, Bytes{0x04, 0x02, 0x01, 0x02});
  s.signerInfos.push_back(signer);
  MemoryStream out;
  // Encode writes the outer header as well, which Decode expects.
  s.Encode(&out);
  MemoryStream in(out.Data(), out.Position());
  BER_decoder d(&in);
  PKCS7_SignedData read;
  ASSERT_TRUE(read.Decode(d));
  EXPECT_TRUE(read.certificates.empty());
  ASSERT_EQ(read.signerInfos.size(), 1u);
  // The decoded signer must carry the same type tag as a PKCS7_EncodedSignerInfo, so it can be
  // read as one.
  EXPECT_EQ(read.signerInfos[0]->TypeTag(), TypeCode("P7ES"));
}

TEST(SignedData, CertificateNestedTooDeepEndsTheDecode) {
  // A certificate set holding indefinite SEQUENCEs nested past the depth
  // cap: its copy fails part way, and the decode must end there rather
  // than peek the same element again forever.
  Bytes deep;
  // Each 30 80 opens an indefinite-length SEQUENCE and each 00 00 closes one, giving 40 nested
  // levels in 160 bytes.
  for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {0x30, 0x80});
  for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {0x00, 0x00});
  PKCS7_SignedData s;
  s.content = std::make_shared<PKCS7_ContentInfo>();
  s.content->contentType.SetFromText("1.2.840.113549.1.7.1");
  auto entry = std::make_shared<PKCS7_certificate>();
  entry->element = std::make_shared<ASN1_RawObject>(-1, 0, deep);
  s.certificates.push_back(entry);
  MemoryStream out;
  s.Encode(&out);
  MemoryStream in(out.Data(), out.Position());
  BER_decoder d(&in);
  PKCS7_SignedData read;
  bool decoded = true;
  // Either a false return or a thrown error counts as the decode ending; the test only requires
  // that it ends and fails.
  try {
    decoded = read.Decode(d);
  } catch (const error&) {
    decoded = false;
  }
  EXPECT_FALSE(decoded);
  // No certificate is kept from a decode that fails.
  EXPECT_TRUE(read.certificates.empty());
}

TEST(SignedData, BundleWithADamagedCertificateKeepsTheOthers) {
  REQUIRE_FIXTURES();
  // A bundle of three: a good certificate, one whose key algorithm is not
  // RSA, and a good one.
  const Bytes good = FileBytes(Fixtures().Path("cert.der"));
  Bytes bad = good;
  const Bytes rsa = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01};
  // This is the same change as in DamagedCertificatesAreRefused: the key algorithm's last arc
  // becomes 2.
  std::search(bad.begin(), bad.end(), rsa.begin(), rsa.end())[8] = 0x02;
  PKCS7_SignedData s;
  s.content = std::make_shared<PKCS7_ContentInfo>();
  s.content->contentType.SetFromText("1.2.840.113549.1.7.1");
  for (const Bytes* b : std::initializer_list<const Bytes*>{&good, &bad, &good}) {
    auto entry = std::make_shared<PKCS7_certificate>();
    entry->element = std::make_shared<ASN1_RawObject>(-1, 0, *b);
    s.certificates.push_back(entry);
  }
  MemoryStream out;
  s.Encode(&out);
  MemoryStream in(out.Data(), out.Position());
  BER_decoder d(&in);
  PKCS7_SignedData read;
  ASSERT_TRUE(read.Decode(d));
  // The damaged middle entry is dropped and both good copies are kept; there are no signers
  // because none were added.
  EXPECT_EQ(read.certificates.size(), 2u);
  EXPECT_TRUE(read.signerInfos.empty());
}

TEST(SignedData, DecodeRefusesOtherStructures) {
  REQUIRE_FIXTURES();
  const Bytes bundle = FileBytes(Fixtures().Path("bundle.p7b"));
  // The version INTEGER follows the SignedData SEQUENCE's header: 02 01 01.
  const Bytes version = {0x02, 0x01, 0x01};
  const Bytes signedDataOid = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};
  struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
    bool decodes;
  };
  const Case cases[] = {
      {"as made", [](Bytes&) {}, true},
      {"version 3", [&](Bytes& b) { std::search(b.begin(), b.end(), version.begin(), version.end())[2] = 3; }, false},
      {"content type data", [&](Bytes& b) {
         // The last arc of the signed-data identifier becomes 1, the data type used with
         // SetFromText elsewhere in these tests.
         std::search(b.begin(), b.end(), signedDataOid.begin(), signedDataOid.end())[8] = 0x01;
       }, false},
      {"truncated", [](Bytes& b) { b.resize(b.size() - 3); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = bundle;
    c.change(b);
    MemoryStream in(b.data(), int32_t(b.size()));
    BER_decoder d(&in);
    PKCS7_SignedData s;
    EXPECT_EQ(s.Decode(d), c.decodes);
  }
}

// der is the complete PKCS#7 signature, and indirect is the content it signs.
struct SIGNED {
  Bytes der;
  Bytes indirect;
};

// Signs 1000 bytes of 0x42 with the bundle's two certificates and the fixture key. EXPECT is used
// rather than ASSERT because gtest's ASSERT macros need a void function.
SIGNED SignWithFixtureKey(int32_t digest) {
  SIGNED s;
  std::vector<std::shared_ptr<PKCS7_certificate>> list;
  EXPECT_EQ(LoadCertificates(Fixtures().Path("bundle.p7b"), &list), kSignOk);
  RSA_KEY key;
  FileStream f;
  f.Open(Fixtures().Path("strong.pvk").c_str());
  EXPECT_EQ(ReadPrivateKeyFile(f, "secret", &key), 0);
  const Bytes data(1000, 0x42);
  EXPECT_GT(BuildIndirectData(data.data(), data.size(), digest, &s.indirect), 0);
  EXPECT_GT(BuildSignedData(list, s.indirect, digest, 0, u"Quorvin", "https://example.org", key, &s.der), 0);
  return s;
}

TEST(SignedData, OpensslListsTheChainAndRecoversTheSignedDigest) {
  REQUIRE_FIXTURES();
  for (int32_t digest : {kDigestSha1, kDigestSha256}) {
    SCOPED_TRACE(digest);
    const SIGNED s = SignWithFixtureKey(digest);
    const std::string path = Fixtures().Path("sig.p7");
    test_files::WriteFile(path, std::string(s.der.begin(), s.der.end()));
    const auto printed = test_run::RunProgram({"openssl", "pkcs7", "-inform", "DER", "-in", path, "-print_certs", "-noout"});
    EXPECT_EQ(printed.status, 0);
    // Both certificates of the bundle must be carried in the signature.
    EXPECT_NE(printed.out.find("CN = Other"), std::string::npos) << printed.out;
    EXPECT_NE(printed.out.find("CN = Quorvin Test Signer"), std::string::npos) << printed.out;

    // Read it back: one signer, the message digest of the indirect data
    // content, and a signature that recovers the DigestInfo of the
    // authenticated attributes' SET.
    MemoryStream in(s.der.data(), int32_t(s.der.size()));
    BER_decoder d(&in);
    PKCS7_SignedData read;
    ASSERT_TRUE(read.Decode(d));
    ASSERT_EQ(read.signerInfos.size(), 1u);
    const auto& signer = static_cast<const PKCS7_EncodedSignerInfo&>(*read.signerInfos[0]);
    EXPECT_EQ(signer.digest, digest);
    Bytes set = signer.authenticatedAttributes->bytes;
    // The attributes are stored under their implicit tag, but the signature covers them re-tagged
    // as a SET (0x31), as PKCS#7 specifies. The first byte is swapped before hashing.
    set[0] = 0x31;
    const Bytes expected = EncodeDigestInfo(digest, Digest(digest, set.data(), set.size()));
    const Bytes signature = OctetContent(*signer.encryptedDigest);
    // 256 bytes is the size of the fixture key's 2048-bit modulus.
    EXPECT_EQ(signature.size(), 256u);

    const std::string sigPath = Fixtures().Path("sig.bin"), recovered = Fixtures().Path("recovered.bin");
    test_files::WriteFile(sigPath, std::string(signature.begin(), signature.end()));
    // openssl strips the PKCS#1 padding with the fixture key and writes out the DigestInfo that
    // was signed.
    ASSERT_TRUE(sign_test::Run({"openssl", "pkeyutl", "-verifyrecover", "-inkey", Fixtures().Path("key.pem"), "-in",
                                sigPath, "-out", recovered}));
    EXPECT_EQ(FileBytes(recovered), expected);

    // The indirect data's digest is that of the signed bytes.
    const Bytes dataDigest = Digest(digest, Bytes(1000, 0x42).data(), 1000);
    EXPECT_NE(std::search(s.indirect.begin(), s.indirect.end(), dataDigest.begin(), dataDigest.end()),
              s.indirect.end());
    // Encoding again gives the same bytes (PKCS#1 v1.5 is deterministic).
    EXPECT_EQ(SignWithFixtureKey(digest).der, s.der);
  }
}

TEST(SignedData, AuthenticatedAttributesOfTheSignature) {
  REQUIRE_FIXTURES();
  const SIGNED s = SignWithFixtureKey(kDigestSha1);
  const std::string path = Fixtures().Path("attrs.p7");
  test_files::WriteFile(path, std::string(s.der.begin(), s.der.end()));
  const auto parsed = test_run::RunProgram({"openssl", "asn1parse", "-inform", "DER", "-in", path});
  EXPECT_EQ(parsed.status, 0);
  // openssl prints identifiers it knows by short name, such as contentType and messageDigest, and
  // the others in dotted form; each one must appear in the dump.
  for (const char* oid : {"1.3.6.1.4.1.311.2.1.12", "1.3.6.1.4.1.311.40.1", "1.3.6.1.4.1.311.2.1.11",
                          "contentType", "messageDigest", "1.3.6.1.4.1.311.2.1.4"})
    EXPECT_NE(parsed.out.find(oid), std::string::npos) << oid;
  // The certificate names the individual purpose: statement ...02 01 15.
  const Bytes individual = {0x06, 0x0A, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x82, 0x37, 0x02, 0x01, 0x15};
  EXPECT_NE(std::search(s.der.begin(), s.der.end(), individual.begin(), individual.end()), s.der.end());
}

TEST(SignedData, NoCertificateCarriesTheKey) {
  REQUIRE_FIXTURES();
  std::vector<std::shared_ptr<PKCS7_certificate>> list;
  ASSERT_EQ(LoadCertificates(Fixtures().Path("other-cert.der"), &list), kSignOk);
  RSA_KEY key;
  FileStream f;
  f.Open(Fixtures().Path("strong.pvk").c_str());
  ASSERT_EQ(ReadPrivateKeyFile(f, "secret", &key), 0);
  Bytes out;
  // The only certificate holds a different public key, so no certificate matches the private key
  // and signing stops before any RSA operation.
  EXPECT_EQ(BuildSignedData(list, Bytes{0x30, 0x00}, kDigestSha1, 0, u"", "", key, &out), kErrNoMatchingCertificate);
}

// A 256-bit key: too small for a PKCS#1 v1.5 signature of a SHA-1
// DigestInfo (35 bytes + 11 of padding), so the RSA operation fails.
Bytes HexBytes(const char* hex) {
  Bytes b;
  // Reads two hex digits at a time and stops when fewer than two remain. For example, "010001"
  // gives 01 00 01, and an odd trailing digit is ignored.
  for (size_t i = 0; hex[i] != 0 && hex[i + 1] != 0; i += 2) b.push_back(uint8_t(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return b;
}

TEST(SignedData, AFailedRsaOperationFailsTheSignature) {
  // parts[0] and parts[1] are reused below as the modulus and exponent, written as big-endian hex.
  const Bytes parts[8] = {
      HexBytes("ab712f91de389e78fe6dfa31bd015b313262f987720c5d1a40dcc51015e45757"), HexBytes("010001"),
      HexBytes("1bc2b425368a8c7ea31443d311fbca3c2544a2f49df70b165b674d383ee9c0c1"),
      HexBytes("d59741e7f4de438f5d411b0df9e324df"), HexBytes("cd7b86616bb906c9efb9f2c6aa61e489"),
      HexBytes("7aa13442b3d124a2dc1cb426cb10c1ab"), HexBytes("80cc379c2300943fc972ddb9271d3b39"),
      HexBytes("57ccff024eb4945f79a06a65d25d51bf")};
  RSA_KEY key;
  ASSERT_TRUE(key.Set(parts));
  // 32 bytes is less than the 46 needed for a SHA-1 DigestInfo plus padding, so signing must fail
  // at the RSA step.
  ASSERT_EQ(key.Size(), 32);
  // A certificate entry that carries this key.
  auto entry = std::make_shared<PKCS7_certificate>();
  entry->certificate = std::make_shared<X509_certificate>();
  // The modulus and exponent are reversed because the certificate keeps them least significant
  // byte first, as the trailing zero checked in FieldsOfTheCertificate shows.
  entry->certificate->modulus.assign(parts[0].rbegin(), parts[0].rend());
  entry->certificate->exponent.assign(parts[1].rbegin(), parts[1].rend());
  entry->certificate->issuer = {0x30, 0x00};
  entry->certificate->serial = {0x02, 0x01, 0x01};
  entry->element = std::make_shared<ASN1_RawObject>(-1, 0, Bytes{0x30, 0x00});
  // out starts non-empty so the test can see that a failed build clears it.
  Bytes indirect, out = {1, 2, 3};
  const Bytes data(64, 1);
  ASSERT_GT(BuildIndirectData(data.data(), data.size(), kDigestSha1, &indirect), 0);
  EXPECT_EQ(BuildSignedData({entry}, indirect, kDigestSha1, 0, u"", "", key, &out), kErrRsa);
  EXPECT_TRUE(out.empty());
}

TEST(KeyFiles, EveryFormReadsOrSaysWhy) {
  REQUIRE_FIXTURES();
  struct Case {
    const char* file;
    const char* password;
    int32_t result;
  };
  const Case cases[] = {
      {"strong.pvk", "secret", 0},
      {"weak.pvk", "secret", 0},  // the 40-bit key, on the second deciphering
      {"none.pvk", "", 0},
      {"strong.pvk", "wrong", kKeyWrongPassword},
      {"cert.der", "secret", kKeyFileMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.password);
    FileStream f;
    f.Open(Fixtures().Path(c.file).c_str());
    RSA_KEY key;
    EXPECT_EQ(ReadPrivateKeyFile(f, c.password, &key), c.result);
    // A key counts as set only when reading returns 0.
    EXPECT_EQ(key.IsSet(), c.result == 0);
    // Every readable fixture key is 2048 bits, which is 256 bytes of modulus.
    if (c.result == 0) EXPECT_EQ(key.Size(), 256);
  }
}

TEST(KeyFiles, MalformedHeadersAndBlobs) {
  REQUIRE_FIXTURES();
  const Bytes good = FileBytes(Fixtures().Path("none.pvk"));
  // Writes v least significant byte first; for example, 0x7FFFFFF0 at byte 20 becomes F0 FF FF 7F.
  auto le32 = [](Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
    int32_t result;
  };
  const Case cases[] = {
      {"bad magic", [&](Bytes& b) { b[0] ^= 1; }, kKeyFileMalformed},
      {"key longer than the file", [&](Bytes& b) { le32(b, 20, 0x7FFFFFF0); }, kKeyFileMalformed},
      {"enciphered, no salt, empty password", [&](Bytes& b) { le32(b, 12, 1); }, kKeyFileMalformed},
      {"bit length not a multiple of 16", [&](Bytes& b) { le32(b, 24 + 12, 2040); }, kKeyBlobMalformed},
      {"bit length 0", [&](Bytes& b) { le32(b, 24 + 12, 0); }, kKeyBlobMalformed},
      {"blob too short for its bit length", [&](Bytes& b) { le32(b, 24 + 12, 4096); }, kKeyBlobMalformed},
      {"truncated file", [&](Bytes& b) { b.resize(b.size() - 10); }, kKeyFileMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = good;
    c.change(b);
    MemoryStream in(b.data(), int32_t(b.size()));
    RSA_KEY key;
    // Every case reads with an empty password, which none.pvk needs when it is intact.
    EXPECT_EQ(ReadPrivateKeyFile(in, "", &key), c.result);
  }
}

}  // namespace
