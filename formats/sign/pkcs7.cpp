/*
 * Reads and writes the PKCS#7 structures of a font signature as DER, using the ASN.1 stream and
 * decoder helpers. Each Encode runs in two passes: with a null stream it only returns the length,
 * and with a stream it writes and checks that the byte count matches that length. Decoders wrap
 * their element reads in try/catch and return false when an expected element is missing.
 * BuildIndirectData produces the content to be signed. BuildSignedData wraps that content in a
 * ContentInfo, builds one PKCS7_SignerInfo whose EncodeBody digests and RSA-signs it during the
 * writing pass, and emits the whole SignedData.
 */
#include "formats/sign/pkcs7.h"

#include <algorithm>

#include "formats/sign/sign_crypto.h"

namespace sign {

namespace {
template <typename T, typename... A>
std::shared_ptr<T> Make(A&&... a) {
  return std::make_shared<T>(std::forward<A>(a)...);
}

// A raw element built from bytes that are written back unchanged; tag and flags default to -1 and
// 0.
CountedRef Raw(std::vector<uint8_t> bytes, int32_t tag = -1, int32_t flags = 0) {
  return Make<ASN1_RawObject>(tag, flags, std::move(bytes));
}

// Looks at the next element without consuming it; false at the end of the enclosing element or
// when tag or flags differ.
bool NextIs(ASN1_decoder& d, int32_t tag, int32_t flags) {
  int32_t t = 0, f = 0;
  return d.Peek(&t, &f) && t == tag && f == flags;
}

// Throws instead of returning, so the surrounding try/catch in each Decode turns a missing or
// wrong element into a false result.
void Require(ASN1_decoder& d, int32_t tag, int32_t flags) {
  if (!NextIs(d, tag, flags)) Throw(kErrUnexpected);
}

// Copies the whole element, header included, so it can be written back byte for byte.
std::shared_ptr<ASN1_RawObject> ReadRaw(ASN1_decoder& d, int32_t tag, int32_t flags) {
  Require(d, tag, flags);
  auto raw = Make<ASN1_RawObject>();
  if (!raw->Decode(d)) Throw(kErrUnexpected);
  return raw;
}

// Lengths are summed in 64 bits and narrowed here, so an oversized total throws kErrEncodedLength
// instead of wrapping into a wrong int32_t header length.
int32_t Checked(int64_t n) {
  if (n < 0 || n > INT32_MAX) Throw(kErrEncodedLength);
  return int32_t(n);
}

// The algorithm identifier { digest OID, NULL } as bytes.
std::vector<uint8_t> AlgorithmBytes(int32_t digest) {
  PKCS7_AlgorithmId id;
  id.algorithm.SetFromText(DigestOid(digest));
  // The parameters are the two bytes of an encoded ASN.1 NULL, written as they stand.
  id.parameters.bytes = {0x05, 0x00};
  MemoryStream out;
  id.Encode(&out);
  std::vector<uint8_t> bytes;
  out.Detach(&bytes);
  return bytes;
}

// Only MD5, SHA-1 and SHA-256 are recognised; any other algorithm OID throws kErrDigestAlgorithm.
int32_t DigestOfAlgorithm(const ASN1_Oid& oid) {
  for (int32_t digest : {kDigestMd5, kDigestSha1, kDigestSha256})
    if (oid.Equals(DigestOid(digest))) return digest;
  Throw(kErrDigestAlgorithm);
}
}  // namespace

std::vector<uint8_t> OctetContent(const ASN1_RawObject& element) {
  MemoryStream in(element.bytes.data(), int32_t(element.bytes.size()));
  int32_t t = 0, f = 0, len = 0;
  ReadHeader(in, &t, &f, &len);
  // The element must be a primitive tag-4 element whose length covers exactly the rest of its
  // bytes, so trailing bytes after the content are rejected.
  if (t != 4 || f != 0 || len < 0 || len != in.Remaining()) Throw(kErrUnexpected);
  std::vector<uint8_t> content(static_cast<size_t>(len));
  in.Read(content.data(), len);
  return content;
}

std::vector<uint8_t> EncodeDigestInfo(int32_t digest, const std::vector<uint8_t>& d) {
  ASN1_Sequence info;
  info.Append(Raw(AlgorithmBytes(digest)));
  info.Append(Make<ASN1_Octet>(d));
  MemoryStream out;
  info.Encode(&out);
  std::vector<uint8_t> bytes;
  out.Detach(&bytes);
  return bytes;
}

// ---- PKCS7_ContentInfo ----

int32_t PKCS7_ContentInfo::Encode(OutputStream* out) const {
  const int32_t len = int32_t(content.size());
  // With contentTag -1 the content already carries its own header and is written as is; otherwise
  // a header of contentTag and contentFlags is added. With two-byte headers, 10 bytes under tag 4
  // give inner 12, an explicit part of 14, and so on outward.
  const int32_t inner = Checked(int64_t(contentTag == -1 ? 0 : WriteHeader(nullptr, contentTag, contentFlags, len)) + len);
  const int32_t explicitPart = Checked(int64_t(WriteHeader(nullptr, 0, 5, inner)) + inner);
  const int32_t body = Checked(int64_t(contentType.Encode(nullptr)) + explicitPart);
  const int32_t total = Checked(int64_t(WriteHeader(nullptr, 16, 1, body)) + body);
  if (out == nullptr) return total;
  int64_t written = WriteHeader(out, 16, 1, body);
  written += contentType.Encode(out);
  written += WriteHeader(out, 0, 5, inner);
  if (contentTag != -1) written += WriteHeader(out, contentTag, contentFlags, len);
  written += WriteBytes(out, content.data(), len);
  // The writing pass must produce exactly the length the sizing pass computed, or the outer
  // headers would be wrong.
  if (written != total) Throw(kErrEncodedLength);
  return total;
}

bool PKCS7_ContentInfo::Decode(ASN1_decoder& d) {
  try {
    Require(d, 16, 1);
    d.Enter();
    d.ReadOid(&contentType);
    int32_t t = 0, f = 0;
    if (d.Peek(&t, &f)) {
      if (t != 0 || f != 5) return false;
      d.Enter();
      contentTag = -1;
      contentFlags = 0;
      // The capacity is only a starting size; CopyElement copies the whole inner element, header
      // included, which is why contentTag becomes -1.
      MemoryStream copy = MemoryStream::WithCapacity(0x4000);
      d.CopyElement(copy);
      copy.Detach(&content);
      // Anything after the single content element inside the wrapper makes the ContentInfo
      // invalid.
      if (d.Peek(nullptr, nullptr)) return false;
      d.Leave();
    } else {
      // An absent content is stored as an empty tag-4 element, so Encode writes a header with
      // length zero.
      content.clear();
      contentTag = 4;
      contentFlags = 0;
    }
    d.Leave();
    return true;
  } catch (const error&) {
    return false;
  }
}

// ---- PKCS7_EncodedSignerInfo ----

bool PKCS7_EncodedSignerInfo::Decode(ASN1_decoder& d) {
  try {
    Require(d, 16, 1);
    d.Enter();
    version = ReadRaw(d, 2, 0);
    issuerAndSerial = ReadRaw(d, 16, 1);
    digestAlgorithm = ReadRaw(d, 16, 1);
    {
      MemoryStream bytes(digestAlgorithm->bytes.data(), int32_t(digestAlgorithm->bytes.size()));
      BER_decoder inner(&bytes);
      inner.Enter();
      ASN1_Oid oid;
      inner.ReadOid(&oid);
      digest = DigestOfAlgorithm(oid);
    }
    // The tag-0 and tag-1 attribute sets are optional and are only read when present, in this
    // order around the two required elements.
    if (NextIs(d, 0, 5)) authenticatedAttributes = ReadRaw(d, 0, 5);
    digestEncryptionAlgorithm = ReadRaw(d, 16, 1);
    encryptedDigest = ReadRaw(d, 4, 0);
    if (NextIs(d, 1, 5)) unauthenticatedAttributes = ReadRaw(d, 1, 5);
    // Any extra element after the unauthenticated attributes makes the signer information invalid.
    if (d.Peek(nullptr, nullptr)) return false;
    d.Leave();
    return true;
  } catch (const error&) {
    return false;
  }
}

int32_t PKCS7_EncodedSignerInfo::Encode(OutputStream* out) const {
  // The elements are listed in the order they are written; optional ones may be null and are
  // skipped.
  const ASN1_Object* parts[] = {version.get(),
                                issuerAndSerial.get(),
                                digestAlgorithm.get(),
                                authenticatedAttributes.get(),
                                digestEncryptionAlgorithm.get(),
                                encryptedDigest.get(),
                                unauthenticatedAttributes.get()};
  if (!version || !issuerAndSerial || !digestAlgorithm || !digestEncryptionAlgorithm || !encryptedDigest)
    Throw(kErrEncodedLength);
  int64_t body = 0;
  for (const ASN1_Object* p : parts)
    if (p != nullptr) body += p->Encode(nullptr);
  const int32_t total = Checked(WriteHeader(nullptr, 16, 1, Checked(body)) + body);
  if (out == nullptr) return total;
  int64_t written = WriteHeader(out, 16, 1, int32_t(body));
  for (const ASN1_Object* p : parts)
    if (p != nullptr) written += p->Encode(out);
  if (written != total) Throw(kErrEncodedLength);
  return total;
}

// ---- PKCS7_SignedData ----

bool PKCS7_SignedData::Decode(ASN1_decoder& d) {
  // All fields are emptied first, so nothing from an earlier decode mixes with this one.
  contentType.arcs.clear();
  content.reset();
  certificates.clear();
  crls.clear();
  signerInfos.clear();
  try {
    Require(d, 16, 1);
    d.Enter();
    d.ReadOid(&contentType);
    // The outer content type must be the one the PKCS7_SignedData constructor sets; the version
    // must be 1.
    if (!contentType.Equals("1.2.840.113549.1.7.2")) Throw(kErrNotSignedData);
    Require(d, 0, 5);
    d.Enter();
    Require(d, 16, 1);
    d.Enter();
    if (d.ReadInt() != 1) Throw(kErrVersion);
    Require(d, 17, 1);
    // The digest algorithm set is skipped; EncodeContent rebuilds it from the signers.
    d.Skip();
    Require(d, 16, 1);
    content = Make<PKCS7_ContentInfo>();
    if (!content->Decode(d)) Throw(kErrContentInfo);
    int32_t t = 0, f = 0;
    if (!d.Peek(&t, &f)) return false;
    // The certificates are optional: a reply without them still has its signers.
    if (t == 0 && f == 5) {
      d.Enter();
      while (d.Peek(&t, &f)) {
        if ((t == 16 && f == 1) || (t == 0 && f == 5)) {
          auto entry = Make<PKCS7_certificate>();
          // A certificate that fails to decode is dropped without failing the whole signature;
          // other element kinds in the list are skipped.
          if (entry->Decode(d)) certificates.push_back(entry);
        } else {
          d.Skip();
        }
      }
      d.Leave();
      if (!d.Peek(&t, &f)) return false;
    }
    if (t == 1) {
      if (f != 5) return false;
      // The CRL list is skipped rather than stored, so crls stays empty and re-encoding leaves it
      // out.
      d.Skip();
      if (!d.Peek(&t, &f)) return false;
    }
    if (t != 17 || f != 1) return false;
    d.Enter();
    while (d.Peek(&t, &f)) {
      if (t == 16 && f == 1) {
        auto signer = Make<PKCS7_EncodedSignerInfo>();
        // Only signers that decode as PKCS7_EncodedSignerInfo are kept; others are dropped, and
        // non-sequence entries are skipped.
        if (signer->Decode(d)) signerInfos.push_back(signer);
      } else {
        d.Skip();
      }
    }
    d.Leave();
    // Leaves the signer set, the inner sequence, the explicit wrapper and the outer sequence, in
    // that order.
    d.Leave();
    d.Leave();
    d.Leave();
    return true;
  } catch (const error&) {
    return false;
  }
}

// This is called once to size and once to write, so both calls must give the same length.
int32_t PKCS7_SignedData::EncodeContent(OutputStream* out) const {
  int64_t n = WriteInteger(out, 1);
  bool used[3] = {false, false, false};
  // The digests come from the signers, matched by type tag; signers of any other type add no
  // algorithm.
  for (const CountedRef& s : signerInfos) {
    int32_t digest = -1;
    if (s->TypeTag() == TypeCode("P7SI")) digest = static_cast<const PKCS7_SignerInfo&>(*s).digest;
    if (s->TypeTag() == TypeCode("P7ES")) digest = static_cast<const PKCS7_EncodedSignerInfo&>(*s).digest;
    if (digest == kDigestMd5) used[0] = true;
    else if (digest == kDigestSha256) used[2] = true;
    else if (digest >= 0) used[1] = true;
  }
  std::vector<uint8_t> algorithms;
  for (int32_t digest : {kDigestMd5, kDigestSha1, kDigestSha256})
    if (used[digest]) {
      const std::vector<uint8_t> a = AlgorithmBytes(digest);
      algorithms.insert(algorithms.end(), a.begin(), a.end());
    }
  n += WriteHeader(out, 17, 1, int32_t(algorithms.size()));
  n += WriteBytes(out, algorithms.data(), int32_t(algorithms.size()));
  if (!content) Throw(kErrEncodedLength);
  n += content->Encode(out);
  auto list = [&](const std::vector<CountedRef>& items, int32_t tag, int32_t flags, bool always) {
    // The certificate and CRL lists are left out when empty, but the signer set is always written,
    // even when empty.
    if (items.empty() && !always) return;
    int64_t size = 0;
    for (const CountedRef& item : items) size += item->Encode(nullptr);
    n += WriteHeader(out, tag, flags, Checked(size));
    for (const CountedRef& item : items) n += item->Encode(out);
  };
  list(certificates, 0, 5, false);
  list(crls, 1, 5, false);
  list(signerInfos, 17, 1, true);
  return Checked(n);
}

int32_t PKCS7_SignedData::Encode(OutputStream* out) const {
  // The SignedData is nested from the outside in: outer sequence, content type OID, explicit
  // wrapper, inner sequence, then the content built by EncodeContent.
  const int32_t inner = EncodeContent(nullptr);
  const int32_t signedData = Checked(int64_t(WriteHeader(nullptr, 16, 1, inner)) + inner);
  const int32_t explicitPart = Checked(int64_t(WriteHeader(nullptr, 0, 5, signedData)) + signedData);
  const int32_t body = Checked(int64_t(contentType.Encode(nullptr)) + explicitPart);
  const int32_t total = Checked(int64_t(WriteHeader(nullptr, 16, 1, body)) + body);
  if (out == nullptr) return total;
  int64_t written = WriteHeader(out, 16, 1, body);
  written += contentType.Encode(out);
  written += WriteHeader(out, 0, 5, signedData);
  written += WriteHeader(out, 16, 1, inner);
  written += EncodeContent(out);
  if (written != total) Throw(kErrEncodedLength);
  return total;
}

int32_t PKCS7_AlgorithmId::Encode(OutputStream* out) const {
  // Unlike the other encoders, this one writes in a single pass and does not check the lengths.
  const int32_t body = algorithm.Encode(nullptr) + parameters.Encode(nullptr);
  return WriteHeader(out, 16, 1, body) + algorithm.Encode(out) + parameters.Encode(out);
}

// ---- Building the signature ----

int32_t ASN1_spcIndirectDataContext::Encode(OutputStream* out) const {
  // The text <<<Obsolete>>> in UTF-16 big-endian.
  std::vector<uint8_t> obsolete;
  // Each character becomes a zero byte followed by the character byte, which is UTF-16 big-endian
  // for ASCII text.
  for (char c : std::string("<<<Obsolete>>>")) obsolete.insert(obsolete.end(), {0, uint8_t(c)});
  ASN1_Sequence typeAndValue;
  typeAndValue.Append(Make<ASN1_Oid>("1.3.6.1.4.1.311.2.1.28"));
  auto link = Make<ASN1_Sequence>(2, 5);
  link->Append(Raw(obsolete, 0, 4));
  typeAndValue.Append(link);
  ASN1_Sequence digestInfo;
  auto algorithm = Make<ASN1_Sequence>();
  if (!digestAlgorithm) Throw(kErrEncodedLength);
  algorithm->Append(digestAlgorithm);
  algorithm->Append(Make<ASN1_Null>());
  digestInfo.Append(algorithm);
  digestInfo.Append(Make<ASN1_Octet>(digest));
  // Only the two elements are written, with no enclosing sequence; BuildSignedData stores them
  // with contentTag 16 so that ContentInfo::Encode adds that sequence header.
  return Checked(int64_t(typeAndValue.Encode(out)) + digestInfo.Encode(out));
}

int32_t PKCS7_Attribute::Encode(OutputStream* out) const {
  int64_t v = 0;
  for (const CountedRef& value : values) v += value->Encode(nullptr);
  const int32_t setHeader = WriteHeader(nullptr, 17, 1, Checked(v));
  const int32_t body = Checked(type.Encode(nullptr) + setHeader + v);
  const int32_t total = Checked(int64_t(WriteHeader(nullptr, 16, 1, body)) + body);
  if (out == nullptr) return total;
  int64_t written = WriteHeader(out, 16, 1, body);
  written += type.Encode(out);
  written += WriteHeader(out, 17, 1, int32_t(v));
  for (const CountedRef& value : values) written += value->Encode(out);
  if (written != total) Throw(kErrEncodedLength);
  return total;
}

int32_t PKCS7_SignerInfo::Encode(OutputStream* out) const {
  const int32_t n = EncodeBody(nullptr);
  // When out is null, WriteHeader only measures, so one call serves both passes.
  const int32_t header = WriteHeader(out, 16, 1, n);
  if (out == nullptr) return Checked(int64_t(header) + n);
  if (EncodeBody(out) != n) Throw(kErrEncodedLength);
  return Checked(int64_t(header) + n);
}

int32_t PKCS7_SignerInfo::EncodeBody(OutputStream* out) const {
  if (!content || !issuer || !serial || key == nullptr) Throw(kErrEncodedLength);
  const int32_t length = DigestLength(digest);
  if (length == 0) Throw(kErrDigestAlgorithm);
  // In the sizing pass the digest is a run of zeros of the right length, so both passes encode the
  // same lengths without hashing the content.
  std::vector<uint8_t> d(size_t(length), 0);
  if (out != nullptr) {
    d = Digest(digest, content->content.data(), content->content.size());
    if (int32_t(d.size()) != length) Throw(kErrDigestAlgorithm);
  }
  int64_t n = WriteInteger(out, 1);
  const int32_t issuerAndSerial = Checked(int64_t(issuer->Encode(nullptr)) + serial->Encode(nullptr));
  n += WriteHeader(out, 16, 1, issuerAndSerial);
  n += issuer->Encode(out);
  n += serial->Encode(out);
  const std::vector<uint8_t> algorithm = AlgorithmBytes(digest);
  n += WriteBytes(out, algorithm.data(), int32_t(algorithm.size()));

  MemoryStream setImage;
  if (!authenticatedAttributes.empty()) {
    // The caller's attributes are copied and the content-type and message-digest attributes are
    // appended, so repeated encodes do not add them twice to the stored list.
    std::vector<std::shared_ptr<PKCS7_Attribute>> all = authenticatedAttributes;
    auto contentType = Make<PKCS7_Attribute>("1.2.840.113549.1.9.3");
    contentType->values.push_back(Make<ASN1_Oid>(content->contentType));
    auto messageDigest = Make<PKCS7_Attribute>("1.2.840.113549.1.9.4");
    messageDigest->values.push_back(Make<ASN1_Octet>(d));
    all.push_back(contentType);
    all.push_back(messageDigest);
    int64_t a = 0;
    for (const auto& attribute : all) a += attribute->Encode(nullptr);
    n += WriteHeader(out, 0, 5, Checked(a));
    // The signature covers the attributes re-encoded under a tag-17 header instead of the tag-0
    // wrapper that is written out, so setImage gets the same attribute bytes under that header.
    if (out != nullptr) WriteHeader(&setImage, 17, 1, int32_t(a));
    for (const auto& attribute : all) {
      n += attribute->Encode(out);
      if (out != nullptr) attribute->Encode(&setImage);
    }
  }
  static const uint8_t kRsaEncryption[] = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                           0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};
  // A fixed, already encoded algorithm identifier, copied as it stands.
  n += WriteBytes(out, kRsaEncryption, int32_t(sizeof kRsaEncryption));
  const int32_t size = key->Size();
  if (size <= 0) Throw(kErrRsa);
  if (out == nullptr) {
    // Sizing uses the key's size as the signature length, which is why the signing pass throws
    // whenever the signature comes back with any other length.
    n += WriteHeader(nullptr, 4, 0, size) + size;
  } else {
    if (!authenticatedAttributes.empty()) {
      // With attributes present, the value signed is the digest of the attribute set, not of the
      // content; without them, the content digest is signed directly.
      d = Digest(digest, setImage.Data(), size_t(setImage.Position()));
      if (int32_t(d.size()) != length) Throw(kErrDigestAlgorithm);
    }
    const std::vector<uint8_t> info = EncodeDigestInfo(digest, d);
    std::vector<uint8_t> signature;
    // A failed RSA operation fails the signature: no bytes of another
    // length ever reach the font.
    if (!key->Sign(info.data(), info.size(), &signature) || int32_t(signature.size()) != size) Throw(kErrRsa);
    n += WriteHeader(out, 4, 0, size);
    n += WriteBytes(out, signature.data(), size);
  }
  if (!unauthenticatedAttributes.empty()) {
    int64_t u = 0;
    for (const auto& attribute : unauthenticatedAttributes) u += attribute->Encode(nullptr);
    n += WriteHeader(out, 1, 5, Checked(u));
    for (const auto& attribute : unauthenticatedAttributes) n += attribute->Encode(out);
  }
  return Checked(n);
}

int32_t BuildIndirectData(const uint8_t* data, size_t size, int32_t digest, std::vector<uint8_t>* out) {
  try {
    ASN1_spcIndirectDataContext context;
    context.digestAlgorithm = Make<ASN1_Oid>(DigestOid(digest));
    context.digest = Digest(digest, data, size);
    if (context.digest.empty()) return -1;
    const int32_t n = context.Encode(nullptr);
    if (out != nullptr) {
      // Sizes first and then encodes into a buffer of exactly that length; an empty digest or any
      // thrown error gives -1.
      out->assign(size_t(n), 0);
      MemoryStream stream(out->data(), n);
      if (context.Encode(&stream) != n) return -1;
    }
    return n;
  } catch (const error&) {
    return -1;
  }
}

int32_t BuildSignedData(const std::vector<std::shared_ptr<PKCS7_certificate>>& certificates,
                        const std::vector<uint8_t>& indirectData, int32_t digest, int32_t statementMode,
                        const std::u16string& programName, const std::string& moreInfoUrl, const RSA_KEY& key,
                        std::vector<uint8_t>* out) {
  std::shared_ptr<PKCS7_certificate> signer;
  // The signer is the first non-null certificate whose modulus and exponent, in TrimmedBigEndian
  // form, equal the key's; with none, no signing is attempted.
  for (const auto& entry : certificates) {
    if (!entry || !entry->certificate) continue;
    const X509_certificate& c = *entry->certificate;
    if (TrimmedBigEndian(c.modulus.data(), c.modulus.size(), true) == key.Modulus() &&
        TrimmedBigEndian(c.exponent.data(), c.exponent.size(), true) == key.Exponent()) {
      signer = entry;
      break;
    }
  }
  if (!signer) return kErrNoMatchingCertificate;
  try {
    auto content = Make<PKCS7_ContentInfo>();
    content->contentType.SetFromText("1.3.6.1.4.1.311.2.1.4");
    content->content = indirectData;
    // Tag 16 with flags 1 gives the two elements from BuildIndirectData their enclosing sequence
    // when the ContentInfo is encoded.
    content->contentTag = 16;
    content->contentFlags = 1;

    auto opus = Make<ASN1_Sequence>();
    if (!programName.empty()) {
      std::vector<uint8_t> name;
      // The program name is stored as UTF-16 big-endian, high byte first; the URL bytes below are
      // copied unchanged.
      for (char16_t u : programName) name.insert(name.end(), {uint8_t(u >> 8), uint8_t(u)});
      auto holder = Make<ASN1_Sequence>(0, 5);
      holder->Append(Raw(std::move(name), 0, 4));
      opus->Append(holder);
    }
    if (!moreInfoUrl.empty()) {
      auto holder = Make<ASN1_Sequence>(1, 5);
      holder->Append(Raw(std::vector<uint8_t>(moreInfoUrl.begin(), moreInfoUrl.end()), 0, 4));
      opus->Append(holder);
    }
    int32_t mode = statementMode;
    // Mode 0 means use the certificate's codeSigningPurpose, or 2 when that is zero or negative.
    // Only mode 2 selects the last byte 0x16; any other mode gives 0x15.
    if (mode == 0) mode = signer->certificate->codeSigningPurpose <= 0 ? 2 : signer->certificate->codeSigningPurpose;
    std::vector<uint8_t> statement = {0x30, 0x0C, 0x06, 0x0A, 0x2B, 0x06, 0x01, 0x04,
                                      0x01, 0x82, 0x37, 0x02, 0x01, uint8_t(mode == 2 ? 0x16 : 0x15)};

    auto info = Make<PKCS7_SignerInfo>();
    info->content = content;
    info->key = &key;
    info->digest = digest;
    info->issuer = Make<ASN1_RawObject>(-1, 0, signer->certificate->issuer);
    info->serial = Make<ASN1_RawObject>(-1, 0, signer->certificate->serial);
    auto a1 = Make<PKCS7_Attribute>("1.3.6.1.4.1.311.2.1.12");
    a1->values.push_back(opus);
    auto a2 = Make<PKCS7_Attribute>("1.3.6.1.4.1.311.40.1");
    a2->values.push_back(Raw({0x03, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00}));
    auto a3 = Make<PKCS7_Attribute>("1.3.6.1.4.1.311.2.1.11");
    a3->values.push_back(Raw(statement));
    info->authenticatedAttributes = {a1, a2, a3};

    PKCS7_SignedData signedData;
    signedData.content = content;
    signedData.signerInfos.push_back(info);
    // Every non-null certificate of the list goes into the signature, not only the signer's.
    for (const auto& entry : certificates)
      if (entry) signedData.certificates.push_back(entry);
    const int32_t n = signedData.Encode(nullptr);
    out->assign(size_t(n), 0);
    MemoryStream stream(out->data(), n);
    // The signing happens inside this writing pass, through PKCS7_SignerInfo::EncodeBody, so an
    // RSA failure surfaces here as a thrown error.
    if (signedData.Encode(&stream) != n) Throw(kErrEncodedLength);
    return n;
  } catch (const error& e) {
    out->clear();
    // Only kErrRsa keeps its own code; every other thrown error becomes kErrSignedDataEncoding,
    // and *out is left empty.
    return e.code == kErrRsa ? kErrRsa : kErrSignedDataEncoding;
  }
}

}  // namespace sign
