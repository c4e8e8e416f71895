// The private-key file (PVK): a little-endian header, a salt and a Windows
// private-key blob whose body is enciphered with RC4 under a key derived
// from the password. A file whose header says it is not enciphered is read
// without a password.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/sign/sign_stream.h"

namespace sign {

class RSA_KEY;

constexpr int32_t kKeyFileMalformed = -5818;
constexpr int32_t kKeyBlobMalformed = -5819;
constexpr int32_t kKeyWrongPassword = -5820;

// Reads the key file from in into key: 0, kKeyFileMalformed,
// kKeyBlobMalformed or kKeyWrongPassword. Every buffer that held the
// password, the derived key or the deciphered blob is wiped.
int32_t ReadPrivateKeyFile(InputStream& in, const std::string& password, RSA_KEY* key);

// Sets key from a deciphered blob (its 8-byte header, "RSA2", bit length,
// public exponent and the components); false when the blob is malformed:
// a bit length of 0 or not a multiple of 16, or too few bytes.
bool LoadPrivateKeyBlob(const uint8_t* blob, size_t size, RSA_KEY* key);

}  // namespace sign
