// Countersigning a signature by a time-stamp server: the signer's encrypted
// digest goes out as an Authenticode time-stamp request (DER, as base64
// text in an HTTP POST), and the reply (a PKCS#7 signed data, as base64
// text) is checked before its signer information is attached to ours as a
// countersignature attribute.
//
// The reply is used only when the server answered 200, within
// kTimeStampReplyLimit bytes, decodes, has exactly one signer information,
// and that signer's message digest equals the digest of our encrypted
// digest, its RSA signature verifies with a certificate of the reply, and
// that certificate chains to a trusted root (TIME_STAMP_TRUST; the reply's
// other certificates serve as intermediates only).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/sign/asn1.h"

namespace sign {

constexpr int32_t kTimeStampReplyLimit = 1 << 20;
constexpr int32_t kTimeStampTimeoutSeconds = 30;

// Why no countersignature was added.
constexpr int32_t kStampNotSent = -1;      // not reachable, or the exchange failed
constexpr int32_t kStampRefused = -2;      // a status other than 200
constexpr int32_t kStampBadReply = -3;     // too large, not decodable, not one signer
constexpr int32_t kStampUnverified = -4;   // the countersignature does not verify
constexpr int32_t kStampNoSignature = -5;  // our signature has no single signer to stamp
constexpr int32_t kStampUntrusted = -6;    // the countersigning certificate chains to no trusted root

// The roots a countersigning certificate must chain to: the system's
// OpenSSL default store, and the certificates of a PEM file of the user's.
struct TIME_STAMP_TRUST {
  bool systemStore = true;
  std::string extraRoots;  // a PEM file; empty for none
};

// The DER time-stamp request for data.
class TimeStampRequest : public ASN1_Object {
 public:
  uint32_t TypeTag() const override { return TypeCode(" TSR"); }
  int32_t Encode(OutputStream* out) const override;
  std::vector<uint8_t> data;
};

// Base64 text one line (at most 72 characters) at a time.
class Base64LineWriter {
 public:
  Base64LineWriter(const uint8_t* bytes, size_t count) : bytes(bytes), count(count) {}
  // The next line; false when the input is used up.
  bool NextLine(std::string* line);

 private:
  const uint8_t* bytes;
  size_t count;
  size_t position = 0;
  uint32_t pending = 0;
  int32_t pendingBits = 0;
  bool done = false;
};

struct URL_PARTS {
  std::string scheme, host, path;
  int32_t port = 0;  // 0: the scheme's default
  // True when a path was found.
  bool Parse(const std::string& text);
};

// The request body: the request's base64 lines joined by CR LF.
std::string BuildRequestBody(const std::vector<uint8_t>& data);

// The bytes of a base64 reply (with or without MIME header lines).
std::vector<uint8_t> DecodeBase64Text(const std::string& text);

// Posts body to url; true with the reply when the server answered 200
// within the size limit. *failure says why not.
bool PostTimeStampRequest(const std::string& url, const std::string& body, std::string* reply, int32_t* failure);

// The signed data with the server's countersignature added: answers its
// length with the bytes in *out, or -1 with the reason in *failure (then
// the caller keeps the signed data it has).
int32_t CountersignSignature(const std::vector<uint8_t>& signedData, const std::string& url,
                             std::vector<uint8_t>* out, int32_t* failure,
                             const TIME_STAMP_TRUST& trust = TIME_STAMP_TRUST());

// The same with the reply given (the exchange already made): the check and
// the attaching alone.
int32_t AttachTimeStampReply(const std::vector<uint8_t>& signedData, const std::string& reply,
                             std::vector<uint8_t>* out, int32_t* failure,
                             const TIME_STAMP_TRUST& trust = TIME_STAMP_TRUST());

}  // namespace sign
