// Certificate files: one X.509 certificate or a PKCS#7 bundle, as DER and
// as base64 text, decoded as the signing driver does.
#include <cstdint>

#include "formats/sign/pkcs7.h"
#include "formats/sign/x509.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1 << 20)) return 0;
  for (int32_t form = 0; form < 2; ++form) {
    try {
      sign::MemoryStream der(bytes, int32_t(size));
      sign::Base64InStream text(&der);
      sign::InputStream* source = form == 0 ? static_cast<sign::InputStream*>(&der) : &text;
      sign::BER_decoder d(source);
      sign::PKCS7_certificate certificate;
      certificate.Decode(d);
    } catch (const sign::error&) {
    }
    try {
      sign::MemoryStream der(bytes, int32_t(size));
      sign::Base64InStream text(&der);
      sign::InputStream* source = form == 0 ? static_cast<sign::InputStream*>(&der) : &text;
      sign::BER_decoder d(source);
      sign::PKCS7_SignedData bundle;
      if (bundle.Decode(d) && bundle.content) {
        // What was read writes back.
        sign::MemoryStream out;
        bundle.Encode(&out);
      }
    } catch (const sign::error&) {
    }
  }
  return 0;
}
