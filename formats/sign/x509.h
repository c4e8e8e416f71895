// The fields of an X.509 certificate that signing needs: the RSA public key
// (modulus and exponent, least significant byte first), the issuer Name and
// serial-number INTEGER as their DER elements, and the code-signing purpose
// named by the extended key usage. Read with the BER decoder; every failure
// answers false.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/sign/asn1.h"

namespace sign {

constexpr int32_t kPurposeNone = 0;
constexpr int32_t kPurposeIndividual = 1;  // 1.3.6.1.4.1.311.2.1.21
constexpr int32_t kPurposeCommercial = 2;  // 1.3.6.1.4.1.311.2.1.22

class X509_certificate {
 public:
  uint32_t TypeTag() const { return TypeCode("X509"); }
  bool Decode(ASN1_decoder& decoder);

  ASN1_Oid keyAlgorithm;
  std::vector<uint8_t> modulus;   // least significant byte first
  std::vector<uint8_t> exponent;  // least significant byte first
  std::vector<uint8_t> issuer;    // the Name element
  std::vector<uint8_t> serial;    // the INTEGER element
  int32_t codeSigningPurpose = kPurposeNone;
};

class X509_ExtKeyUsage : public ASN1_Object {
 public:
  bool Decode(ASN1_decoder& decoder) override;
  std::vector<ASN1_Oid> purposes;
};

// One entry of a certificate list: its bytes as read, and what they say.
class PKCS7_certificate : public ASN1_Object {
 public:
  uint32_t TypeTag() const override { return TypeCode("P7EC"); }
  int32_t Encode(OutputStream* out) const override;
  bool Decode(ASN1_decoder& decoder) override;

  std::shared_ptr<ASN1_RawObject> element;
  std::shared_ptr<X509_certificate> certificate;
};

}  // namespace sign
