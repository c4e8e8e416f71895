// A time-stamp server's reply, checked and attached to a signature of ours
// (one received-form signer whose encrypted digest is 04 04 01 02 03 04).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/sign/pkcs7.h"
#include "formats/sign/time_stamp.h"

namespace {

// Builds the signature a reply is attached to: data content and one signer whose fields are raw,
// already encoded objects, returned as the bytes Encode wrote up to the stream's position.
std::vector<uint8_t> OwnSignature() {
  sign::PKCS7_SignedData s;
  s.content = std::make_shared<sign::PKCS7_ContentInfo>();
  s.content->contentType.SetFromText("1.2.840.113549.1.7.1");
  auto signer = std::make_shared<sign::PKCS7_EncodedSignerInfo>();
  signer->digest = 1;
  signer->version = std::make_shared<sign::ASN1_RawObject>(-1, 0, std::vector<uint8_t>{0x02, 0x01, 0x01});
  signer->issuerAndSerial = std::make_shared<sign::ASN1_RawObject>(-1, 0, std::vector<uint8_t>{0x30, 0x00});
  signer->digestAlgorithm = std::make_shared<sign::ASN1_RawObject>(
      -1, 0, std::vector<uint8_t>{0x30, 0x07, 0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02, 0x1A});
  signer->digestEncryptionAlgorithm = std::make_shared<sign::ASN1_RawObject>(-1, 0, std::vector<uint8_t>{0x30, 0x00});
  signer->encryptedDigest = std::make_shared<sign::ASN1_RawObject>(-1, 0, std::vector<uint8_t>{0x04, 0x04, 1, 2, 3, 4});
  s.signerInfos.push_back(signer);
  sign::MemoryStream out;
  s.Encode(&out);
  return std::vector<uint8_t>(out.Data(), out.Data() + out.Position());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1 << 20)) return 0;
  // Built once per process and reused, since it does not depend on the input.
  static const std::vector<uint8_t> own = OwnSignature();
  std::vector<uint8_t> out;
  // Neither out nor failure is checked; the reply only has to pass through without crashing.
  int32_t failure = 0;
  // The reply goes in as a string of the given length, so zero bytes inside it are kept.
  sign::AttachTimeStampReply(own, std::string(reinterpret_cast<const char*>(bytes), size), &out, &failure);
  return 0;
}
