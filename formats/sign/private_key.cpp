/*
 * Parses a password-protected private-key file into an RSA_KEY. ReadPrivateKeyFile checks the
 * 24-byte header, reads the salt and the key blob, and deciphers the blob's body when the header
 * says it is enciphered. It then hands the whole blob to LoadPrivateKeyBlob, which reorders the
 * little-endian components into the big-endian order RSA_KEY::Set expects. Buffers holding salt,
 * password, derived key or key material go through SECRET or Wipe so they are zeroed when dropped.
 */
#include "formats/sign/private_key.h"

#include <algorithm>
#include <cstring>

#include "formats/sign/sign_crypto.h"
#include "model/base/bounded_count.h"

namespace sign {

namespace {
// Value the first header word must equal for the file to be accepted.
constexpr uint32_t kPvkMagic = 0xB0B5F11Eu;

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Owns bytes that must not outlive their use.
struct SECRET {
  std::vector<uint8_t> bytes;
  explicit SECRET(size_t n = 0) : bytes(n) {}
  // Runs on every exit path, including returns and the catch in ReadPrivateKeyFile, so salt,
  // password copy and key bytes never remain in freed memory.
  ~SECRET() { Wipe(bytes.data(), bytes.size()); }
};

bool StartsWithRsa2(const std::vector<uint8_t>& body) {
  return body.size() >= 4 && std::memcmp(body.data(), "RSA2", 4) == 0;
}
}  // namespace

bool LoadPrivateKeyBlob(const uint8_t* blob, size_t size, RSA_KEY* key) {
  if (size < 20 || std::memcmp(blob + 8, "RSA2", 4) != 0) return false;
  const uint32_t bits = Le32(blob + 12);
  const uint32_t exponent = Le32(blob + 16);
  // Every component is a whole number of bytes of bits / 16 or bits / 8.
  if (bits == 0 || bits % 16 != 0 || bits > 65536 || exponent == 0) return false;
  const size_t whole = bits / 8, half = bits / 16;
  // n and d take bits/8 bytes each and the five CRT parts bits/16 each, so 2+2+5 = 9 halves. For
  // 2048 bits that is 9 × 128 = 1152 bytes after the 20-byte header.
  if (size - 20 < 9 * half) return false;
  const uint8_t* p = blob + 20;
  std::vector<uint8_t> parts[8];
  auto take = [&](std::vector<uint8_t>& part, size_t n) {
    part.assign(p, p + n);
    // The blob stores each number least significant byte first; reversing gives the big-endian
    // form RSA_KEY::Set reads.
    std::reverse(part.begin(), part.end());
    p += n;
  };
  // In blob order: n, p, q, dmp1, dmq1, iqmp, d; the key wants n, e, d, p,
  // q, dmp1, dmq1, iqmp.
  take(parts[0], whole);
  take(parts[3], half);
  take(parts[4], half);
  take(parts[5], half);
  take(parts[6], half);
  take(parts[7], half);
  take(parts[2], whole);
  // The exponent is written as 4 big-endian bytes; leading zero bytes do not change the number Set
  // builds.
  parts[1] = {uint8_t(exponent >> 24), uint8_t(exponent >> 16), uint8_t(exponent >> 8), uint8_t(exponent)};
  const bool ok = key->Set(parts);
  for (auto& part : parts) Wipe(part.data(), part.size());
  return ok;
}

int32_t ReadPrivateKeyFile(InputStream& in, const std::string& password, RSA_KEY* key) {
  try {
    uint8_t header[24];
    in.Read(header, 24);
    const uint32_t magic = Le32(header), reserved = Le32(header + 4), encrypted = Le32(header + 12);
    const uint32_t saltLength = Le32(header + 16), keyLength = Le32(header + 20);
    if (magic != kPvkMagic || reserved != 0 || keyLength == 0) return kKeyFileMalformed;
    const int32_t left = in.Remaining();
    // When the stream knows its remaining length (left is not negative), salt plus key must fit in
    // it.
    if (left >= 0 && !CountFits(int64_t(saltLength) + keyLength, 1, left)) return kKeyFileMalformed;
    // Caps salt and blob together at 1 MiB, whatever the stream reports.
    if (int64_t(saltLength) + keyLength > (1 << 20)) return kKeyFileMalformed;
    SECRET salted(saltLength);
    in.Read(salted.bytes.data(), int32_t(saltLength));
    SECRET blob(keyLength);
    in.Read(blob.bytes.data(), int32_t(keyLength));
    // The enciphered body starts after the blob's 8-byte header, so a shorter blob has no body to
    // decipher.
    if (blob.bytes.size() < 8) return kKeyBlobMalformed;
    if (encrypted == 0)
      return LoadPrivateKeyBlob(blob.bytes.data(), blob.bytes.size(), key) ? 0 : kKeyBlobMalformed;
    if (saltLength == 0 && password.empty()) return kKeyFileMalformed;
    salted.bytes.insert(salted.bytes.end(), password.begin(), password.end());
    // The RC4 key is the SHA-1 of the salt followed by the password bytes; its first 16 bytes are
    // used.
    std::vector<uint8_t> digest = Digest(kDigestSha1, salted.bytes.data(), salted.bytes.size());
    if (digest.size() != 20) return kKeyFileMalformed;
    SECRET rc4Key(16);
    std::memcpy(rc4Key.bytes.data(), digest.data(), 16);
    Wipe(digest.data(), digest.size());
    SECRET body;
    // The strong key first, then the 40-bit form: 5 digest bytes and 11 zeros.
    for (int32_t attempt = 0; attempt < 2; ++attempt) {
      if (attempt == 1) std::memset(rc4Key.bytes.data() + 5, 0, 11);
      // Rc4 works in place, so each attempt starts again from a fresh copy of the enciphered body.
      body.bytes.assign(blob.bytes.begin() + 8, blob.bytes.end());
      if (!Rc4(rc4Key.bytes.data(), 16, body.bytes.data(), body.bytes.size())) return kKeyFileMalformed;
      if (StartsWithRsa2(body.bytes)) break;
      if (attempt == 1) return kKeyWrongPassword;
    }
    // The deciphered body replaces the enciphered one behind the unchanged 8-byte header, giving
    // LoadPrivateKeyBlob the layout it parses.
    std::copy(body.bytes.begin(), body.bytes.end(), blob.bytes.begin() + 8);
    return LoadPrivateKeyBlob(blob.bytes.data(), blob.bytes.size(), key) ? 0 : kKeyBlobMalformed;
  } catch (const error&) {
    // Short reads from the stream throw error, so a truncated file ends here.
    return kKeyFileMalformed;
  }
}

}  // namespace sign
