/*
 * Decodes X.509 certificates from DER through an ASN1_decoder, keeping only what the signing code
 * compares and verifies with. That is the serial and the issuer as raw DER elements, the RSA
 * modulus and exponent, and a code-signing purpose taken from the extended key usage extension.
 * PKCS7_certificate accepts a certificate either bare or inside a [0] wrapper. It keeps the
 * element's raw bytes for re-encoding and decodes the X509_certificate with a second decoder over
 * those bytes. Errors thrown during decoding are caught and answered as false.
 */
#include "formats/sign/x509.h"

namespace sign {

namespace {
// Copies the next element whole (tag, length and content) into an owned stream, then takes its
// bytes out.
std::vector<uint8_t> CopyOut(ASN1_decoder& decoder) {
  MemoryStream copy;
  decoder.CopyElement(copy);
  std::vector<uint8_t> bytes;
  copy.Detach(&bytes);
  return bytes;
}

void ExpectNext(ASN1_decoder& d, int32_t tag, int32_t flags) {
  int32_t t = 0, f = 0;
  if (!d.Peek(&t, &f) || t != tag || f != flags) Throw(kErrUnexpected);
}

// Asks for the integer's length without a buffer, then reads it; a length below one throws.
std::vector<uint8_t> ReadIntegerBytes(ASN1_decoder& d) {
  const int32_t n = d.ReadInteger(nullptr, 0);
  if (n < 1) Throw(kErrIntegerLength);
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  d.ReadInteger(bytes.data(), n);
  return bytes;
}
}  // namespace

bool X509_certificate::Decode(ASN1_decoder& d) {
  try {
    // The purpose is reset first, so a certificate without the extension, or one that fails
    // partway, answers kPurposeNone.
    codeSigningPurpose = kPurposeNone;
    ExpectNext(d, 16, 1);
    d.Enter();  // Certificate
    ExpectNext(d, 16, 1);
    d.Enter();  // tbsCertificate
    int32_t t = 0, f = 0;
    int32_t version = 0;
    // The optional [0] version holds 2 for a v3 certificate; when it is absent, version stays 0
    // and no extensions are read.
    if (d.Peek(&t, &f) && t == 0 && f == 5) {
      d.Enter();
      version = d.ReadInt();
      d.Leave();
    }
    ExpectNext(d, 2, 0);
    serial = CopyOut(d);
    ExpectNext(d, 16, 1);
    d.Skip();  // signature
    ExpectNext(d, 16, 1);
    issuer = CopyOut(d);
    ExpectNext(d, 16, 1);
    d.Skip();  // validity
    ExpectNext(d, 16, 1);
    d.Skip();  // subject
    ExpectNext(d, 16, 1);
    d.Enter();  // subjectPublicKeyInfo
    ExpectNext(d, 16, 1);
    d.Enter();
    d.ReadOid(&keyAlgorithm);
    // Only these two RSA key OIDs pass; any other key type fails the whole decode.
    if (!keyAlgorithm.Equals("1.2.840.113549.1.1.1") && !keyAlgorithm.Equals("2.5.8.1.1")) Throw(kErrUnexpected);
    d.Leave();
    ExpectNext(d, 3, 0);
    // The BIT STRING is sized by a first call: 2160 bits make (2160 + 7) / 8 = 270 bytes. The
    // inner decoder reads bits / 8 of them as a SEQUENCE of modulus and exponent, and no further
    // element may follow.
    const int32_t bits = d.ReadBits(nullptr, 0);
    std::vector<uint8_t> key(static_cast<size_t>((int64_t(bits) + 7) / 8));
    d.ReadBits(key.data(), int32_t(key.size()));
    {
      MemoryStream keyStream(key.data(), bits / 8);
      BER_decoder inner(&keyStream);
      ExpectNext(inner, 16, 1);
      inner.Enter();
      modulus = ReadIntegerBytes(inner);
      exponent = ReadIntegerBytes(inner);
      if (inner.Peek(nullptr, nullptr)) Throw(kErrUnexpected);
      inner.Leave();
    }
    d.Leave();  // subjectPublicKeyInfo
    if (version >= 2) {
      // Elements other than [3] are skipped; the loop stops after the first [3].
      while (d.Peek(&t, &f)) {
        if (t != 3 || f != 5) {
          d.Skip();
          continue;
        }
        d.Enter();  // [3]
        ExpectNext(d, 16, 1);
        d.Enter();  // Extensions
        while (d.Peek(&t, &f)) {
          if (t != 16 || f != 1) Throw(kErrUnexpected);
          d.Enter();
          ASN1_Oid id;
          d.ReadOid(&id);
          if (d.Peek(&t, &f) && t == 1 && f == 0) d.Skip();  // critical
          if (id.Equals("2.5.29.37")) {
            ExpectNext(d, 4, 0);
            std::vector<uint8_t> value(static_cast<size_t>(d.ReadOctets(nullptr, 0)));
            d.ReadOctets(value.data(), int32_t(value.size()));
            MemoryStream valueStream(value.data(), int32_t(value.size()));
            BER_decoder usageDecoder(&valueStream);
            X509_ExtKeyUsage usage;
            if (usage.Decode(usageDecoder)) {
              bool individual = false, commercial = false;
              for (const ASN1_Oid& p : usage.purposes) {
                commercial = commercial || p.Equals("1.3.6.1.4.1.311.2.1.22");
                individual = individual || p.Equals("1.3.6.1.4.1.311.2.1.21");
              }
              if (commercial)
                codeSigningPurpose = kPurposeCommercial;
              else if (individual)
                codeSigningPurpose = kPurposeIndividual;
            }
          }
          d.Leave();
        }
        d.Leave();
        d.Leave();
        break;
      }
    }
    d.Leave();  // tbsCertificate
    // The signature algorithm and the signature BIT STRING that follow are checked for shape only.
    ExpectNext(d, 16, 1);
    d.Skip();
    if (!d.Peek(&t, &f) || t != 3) Throw(kErrUnexpected);
    d.Skip();
    d.Leave();  // Certificate
    return true;
  } catch (const error&) {
    return false;
  }
}

// Collects the OIDs of a SEQUENCE. Any entry that is not an OID answers false, with the OIDs read
// so far left in purposes.
bool X509_ExtKeyUsage::Decode(ASN1_decoder& d) {
  try {
    int32_t t = 0, f = 0;
    if (!d.Peek(&t, &f) || t != 16 || f != 1) return false;
    d.Enter();
    while (d.Peek(&t, &f)) {
      if (t != 6 || f != 0) return false;
      ASN1_Oid oid;
      d.ReadOid(&oid);
      purposes.push_back(std::move(oid));
    }
    d.Leave();
    return true;
  } catch (const error&) {
    return false;
  }
}

int32_t PKCS7_certificate::Encode(OutputStream* out) const {
  // Writes back the raw element kept by Decode, so the certificate is re-encoded byte for byte as
  // it was received.
  if (!element) Throw(kErrEncodedLength);
  return element->Encode(out);
}

bool PKCS7_certificate::Decode(ASN1_decoder& d) {
  try {
    int32_t t = 0, f = 0;
    if (!d.Peek(&t, &f)) return false;
    // Accepts a bare SEQUENCE or a constructed [0]. Anything else is skipped, so the caller can
    // move on, and false is answered.
    const bool wrapped = t == 0 && f == 5;
    if (!(t == 16 && f == 1) && !wrapped) {
      d.Skip();
      return false;
    }
    element = std::make_shared<ASN1_RawObject>();
    if (!element->Decode(d)) return false;
    MemoryStream bytes(element->bytes.data(), int32_t(element->bytes.size()));
    BER_decoder inner(&bytes);
    // In the wrapped form, the decoder goes down two levels and enters a SEQUENCE whose version
    // must be 0; the certificate SEQUENCE comes next.
    if (wrapped) {
      inner.Enter();
      inner.Enter();
      ExpectNext(inner, 16, 1);
      inner.Enter();
      if (inner.ReadInt() != 0) Throw(kErrVersion);
      ExpectNext(inner, 16, 1);
    }
    certificate = std::make_shared<X509_certificate>();
    return certificate->Decode(inner);
  } catch (const error&) {
    return false;
  }
}

}  // namespace sign
