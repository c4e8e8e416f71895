// The DSIG table and the signing driver: a font file re-written without an
// old signature, its digest signed (PKCS#7, optionally countersigned by a
// time-stamp server) and written back with one DSIG signature.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/opentype/otf_font.h"
#include "formats/sign/sign_font.h"
#include "formats/sign/x509.h"

namespace sign {

class RSA_KEY;

struct DSIG_SIGNATURE {
  uint32_t format = 1;
  uint16_t reserved1 = 0;
  uint16_t reserved2 = 0;
  std::vector<uint8_t> data;  // the DER PKCS#7 signed data
};

class DSIG_TABLE : public OTF_TABLE {
 public:
  DSIG_TABLE();
  // Reads the table from stream (null: the owner's source). Counts and
  // lengths are checked against the table's length.
  int32_t Read(TTF_FILE* stream) override;
  int32_t Write(TTF_FILE* stream) override;
  uint32_t GetLength() override { return ComputeLength(); }
  uint32_t ComputeLength();

  uint32_t version = 1;
  uint16_t flags = 1;
  std::vector<DSIG_SIGNATURE> signatures;
};

// A table set whose DSIG is a DSIG_TABLE.
class MY_TT_FONT : public OTF_FONT {
 public:
  std::unique_ptr<OTF_TABLE> NewTable(const char tag[4]) override;
};

// The certificates of the file: one X.509 certificate or a PKCS#7 bundle,
// as DER, PEM, base64 or UTF-16 base64. kSignOk, kSignCannotOpenCertificate
// or kSignBadCertificate.
int32_t LoadCertificates(const std::string& path, std::vector<std::shared_ptr<PKCS7_certificate>>* list);

// Signs input into the bytes of *signedFont. The answers of sign_font.h.
int32_t WriteSignedFont(const std::string& input, const std::vector<std::shared_ptr<PKCS7_certificate>>& list,
                        const RSA_KEY& key, const SIGN_REQUEST& request, std::vector<uint8_t>* signedFont,
                        SIGN_OUTCOME* outcome);

// Loads the certificates and the key (password given) and signs input
// into output, which is replaced safely; on failure output is untouched.
int32_t SignFontFile(const std::string& input, const std::string& output, const SIGN_REQUEST& request,
                     const std::string& password, SIGN_OUTCOME* outcome);

// The bytes whose digest the signature carries: the font re-written
// without DSIG, then 00 01. Exposed for tests.
int32_t SignedImage(const std::string& input, std::vector<uint8_t>* image);

}  // namespace sign
