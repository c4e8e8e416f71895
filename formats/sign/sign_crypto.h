// What signing takes from OpenSSL 3: digests, the key file's RC4, and RSA
// with PKCS#1 v1.5 padding. Everything runs in one private library context
// of this code (the default provider, plus the legacy one for RC4 and
// MD5), so that no global OpenSSL setting of the program is touched.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sign {

// Digest choices (the same numbers as kSignDigest* of sign_font.h).
constexpr int32_t kDigestMd5 = 0;
constexpr int32_t kDigestSha1 = 1;
constexpr int32_t kDigestSha256 = 2;

// The digest's length in bytes (16, 20 or 32); 0 for an unknown choice.
int32_t DigestLength(int32_t digest);
// The identifier of the digest algorithm as dotted text.
const char* DigestOid(int32_t digest);
// The digest of the bytes; empty when it cannot be computed.
std::vector<uint8_t> Digest(int32_t digest, const uint8_t* data, size_t size);
// Deciphers (or enciphers) data in place with RC4 under key; false when
// the cipher is not available.
bool Rc4(const uint8_t* key, int32_t keyLength, uint8_t* data, size_t size);

// Overwrites bytes so that the compiler cannot drop it.
void Wipe(void* bytes, size_t size);

// An RSA private key from its parts, all big-endian unsigned.
class RSA_KEY {
 public:
  RSA_KEY();
  ~RSA_KEY();
  RSA_KEY(const RSA_KEY&) = delete;
  RSA_KEY& operator=(const RSA_KEY&) = delete;

  // Builds the key from n, e, d, p, q, dmp1, dmq1, iqmp; false when the
  // library refuses them.
  bool Set(const std::vector<uint8_t>* parts);
  bool IsSet() const;
  // The modulus size in bytes.
  int32_t Size() const;
  // The public modulus and exponent, big-endian without leading zeros.
  const std::vector<uint8_t>& Modulus() const { return modulus; }
  const std::vector<uint8_t>& Exponent() const { return exponent; }
  // PKCS#1 v1.5 (type 1) signature of the DigestInfo bytes; false when the
  // operation failed or gave another length than Size().
  bool Sign(const uint8_t* digestInfo, size_t size, std::vector<uint8_t>* signature) const;

 private:
  struct State;
  std::unique_ptr<State> state;
  std::vector<uint8_t> modulus;
  std::vector<uint8_t> exponent;
};

// Recovers the DigestInfo a PKCS#1 v1.5 signature signs with the public
// key (modulus and exponent big-endian); false when it does not verify.
bool RecoverSigned(const std::vector<uint8_t>& modulus, const std::vector<uint8_t>& exponent,
                   const uint8_t* signature, size_t size, std::vector<uint8_t>* digestInfo);

// Whether the certificate (DER) chains to a trusted root: the system's
// OpenSSL default store when systemStore is set, plus the certificates of
// the PEM file extraRoots when it is not empty; the others (DER) may serve
// as intermediates, never as roots. Validity dates are checked against the
// present time.
bool ChainsToTrustedRoot(const std::vector<uint8_t>& certificate, const std::vector<std::vector<uint8_t>>& others,
                         bool systemStore, const std::string& extraRoots);

// Big-endian bytes without leading zeros (at least one byte).
std::vector<uint8_t> TrimmedBigEndian(const uint8_t* bytes, size_t size, bool littleEndian);

}  // namespace sign
