// PKCS#7 SignedData as the font signature uses it: reading certificate
// bundles and signatures back, and building the Authenticode-style
// signature over a font digest (SPC indirect data, one signer information
// with its authenticated attributes and RSA signature).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/sign/asn1.h"
#include "formats/sign/x509.h"

namespace sign {

class RSA_KEY;

class PKCS7_ContentInfo : public ASN1_Object {
 public:
  uint32_t TypeTag() const override { return TypeCode("P7CI"); }
  int32_t Encode(OutputStream* out) const override;
  bool Decode(ASN1_decoder& decoder) override;

  ASN1_Oid contentType;
  std::vector<uint8_t> content;
  int32_t contentTag = 4;  // -1: content holds its own identifier and length
  int32_t contentFlags = 0;
};

// A signer information read from a signature, kept as its elements so that
// it is written back byte for byte.
class PKCS7_EncodedSignerInfo : public ASN1_Object {
 public:
  uint32_t TypeTag() const override { return TypeCode("P7ES"); }
  int32_t Encode(OutputStream* out) const override;
  bool Decode(ASN1_decoder& decoder) override;

  std::shared_ptr<ASN1_RawObject> version, issuerAndSerial, digestAlgorithm, authenticatedAttributes,
      digestEncryptionAlgorithm, encryptedDigest;
  // Read as a raw element; replaced by a built one to add a countersignature.
  std::shared_ptr<ASN1_Object> unauthenticatedAttributes;
  int32_t digest = 0;  // kDigest*
};

class PKCS7_SignedData : public ASN1_Object {
 public:
  PKCS7_SignedData() : contentType("1.2.840.113549.1.7.2") {}
  uint32_t TypeTag() const override { return TypeCode("P7SD"); }
  int32_t Encode(OutputStream* out) const override;
  bool Decode(ASN1_decoder& decoder) override;
  int32_t EncodeContent(OutputStream* out) const;

  ASN1_Oid contentType;
  std::shared_ptr<PKCS7_ContentInfo> content;
  std::vector<CountedRef> certificates;  // PKCS7_certificate entries
  std::vector<CountedRef> crls;
  std::vector<CountedRef> signerInfos;   // PKCS7_SignerInfo or PKCS7_EncodedSignerInfo
};

class PKCS7_AlgorithmId {
 public:
  uint32_t TypeTag() const { return TypeCode("P7AI"); }
  int32_t Encode(OutputStream* out) const;
  ASN1_Oid algorithm;
  ASN1_RawObject parameters;
};

class ASN1_spcIndirectDataContext : public ASN1_Object {
 public:
  uint32_t TypeTag() const override { return TypeCode("SIDC"); }
  int32_t Encode(OutputStream* out) const override;

  std::shared_ptr<ASN1_Oid> digestAlgorithm;
  std::vector<uint8_t> digest;
};

class PKCS7_Attribute : public ASN1_Object {
 public:
  PKCS7_Attribute() = default;
  explicit PKCS7_Attribute(const char* oid) : type(oid) {}
  uint32_t TypeTag() const override { return TypeCode("P7AT"); }
  int32_t Encode(OutputStream* out) const override;

  ASN1_Oid type;
  std::vector<CountedRef> values;
};

class PKCS7_SignerInfo : public ASN1_Object {
 public:
  uint32_t TypeTag() const override { return TypeCode("P7SI"); }
  int32_t Encode(OutputStream* out) const override;
  int32_t EncodeBody(OutputStream* out) const;

  std::shared_ptr<PKCS7_ContentInfo> content;
  const RSA_KEY* key = nullptr;  // the caller's
  std::shared_ptr<ASN1_RawObject> issuer;
  std::shared_ptr<ASN1_RawObject> serial;
  std::vector<std::shared_ptr<PKCS7_Attribute>> authenticatedAttributes;
  std::vector<std::shared_ptr<PKCS7_Attribute>> unauthenticatedAttributes;
  int32_t digest = 0;
};

// Codes of the builders.
constexpr int32_t kErrNoMatchingCertificate = -5801;
constexpr int32_t kErrSignedDataEncoding = -5802;
constexpr int32_t kErrRsa = -5821;  // the RSA operation failed

// The indirect data content's two elements for the digest of data; the
// length, and the bytes in *out when given. Negative on failure.
int32_t BuildIndirectData(const uint8_t* data, size_t size, int32_t digest, std::vector<uint8_t>* out);

// The DER signed data over the indirect data, signed by key with the first
// certificate of the list that carries the key's public key. Answers the
// length with the bytes in *out; kErrNoMatchingCertificate, kErrRsa or
// kErrSignedDataEncoding.
int32_t BuildSignedData(const std::vector<std::shared_ptr<PKCS7_certificate>>& certificates,
                        const std::vector<uint8_t>& indirectData, int32_t digest, int32_t statementMode,
                        const std::u16string& programName, const std::string& moreInfoUrl, const RSA_KEY& key,
                        std::vector<uint8_t>* out);

// The content of an OCTET STRING element (a raw element); throws when it is
// not one.
std::vector<uint8_t> OctetContent(const ASN1_RawObject& element);
// The encoded DigestInfo { { digest identifier, NULL }, OCTET STRING d }.
std::vector<uint8_t> EncodeDigestInfo(int32_t digest, const std::vector<uint8_t>& d);

}  // namespace sign
