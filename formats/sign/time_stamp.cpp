/*
 * Adds a time-stamp server's countersignature to a PKCS#7 signature that has one signer.
 * CountersignSignature decodes our signed data, wraps the signer's encrypted digest in a DER
 * request, and sends it as base64 lines in an HTTP POST through libcurl. It then hands the text
 * reply to AttachTimeStampReply, which decodes the base64 (passing over MIME header lines) and
 * checks the reply's single signer against our encrypted digest and the trust roots. That function
 * then merges the reply's certificates into ours and re-encodes our signed data with the reply
 * signer as an unauthenticated attribute. Errors thrown inside are caught and reported through
 * *failure as kStamp codes.
 */
#include "formats/sign/time_stamp.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "formats/sign/pkcs7.h"
#include "formats/sign/sign_crypto.h"

namespace sign {

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Answers the index of c in the alphabet (0 to 63), or -1. The zero check is needed because strchr
// finds the terminator for c == 0, which would otherwise answer 64.
int32_t Base64Value(char c) {
  const char* p = c != 0 ? std::strchr(kAlphabet, c) : nullptr;
  return p != nullptr ? int32_t(p - kAlphabet) : -1;
}

// A header name runs over letters, digits and the marks in the string below; a ':' is not among
// them, so the name stops before it.
bool IsTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("-./\\_~", c) != nullptr;
}

// Compares ASCII text without regard to case, through tolower; texts of different lengths never
// match.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Only spaces and tabs are dropped, at both ends; other whitespace stays.
std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}
}  // namespace

// ---- The request ----

int32_t TimeStampRequest::Encode(OutputStream* out) const {
  // Builds SEQUENCE { OID 1.3.6.1.4.1.311.3.2.1, SEQUENCE { data content-type OID, [0] { OCTET
  // STRING data } } }. The [0] wrapper is a sequence made with tag 0 and flags 5, the pair the
  // X509 decoding reads as a constructed [0]. The answer is what the top sequence's Encode
  // answers.
  ASN1_Sequence request;
  request.Append(std::make_shared<ASN1_Oid>("1.3.6.1.4.1.311.3.2.1"));
  auto content = std::make_shared<ASN1_Sequence>();
  content->Append(std::make_shared<ASN1_Oid>("1.2.840.113549.1.7.1"));
  auto explicitPart = std::make_shared<ASN1_Sequence>(0, 5);
  explicitPart->Append(std::make_shared<ASN1_Octet>(data));
  content->Append(explicitPart);
  request.Append(content);
  return request.Encode(out);
}

// Emits 6-bit groups from a bit buffer. Each turn of the loop either takes six bits from pending
// (high bits first) or, when fewer than six are left, shifts in the next input byte. Example for
// the single byte 0x01: its top six bits give 'A', the two bits left are moved up by four to
// 010000, giving 'Q', and count % 3 == 1 adds two '=', so the line is "AQ==".
bool Base64LineWriter::NextLine(std::string* line) {
  line->clear();
  if (done) return false;
  while (line->size() < 72) {
    if (pendingBits >= 6) {
      pendingBits -= 6;
      line->push_back(kAlphabet[(pending >> pendingBits) & 0x3F]);
      continue;
    }
    if (position < count) {
      pending = (pending << 8) | bytes[position++];
      pendingBits += 8;
      continue;
    }
    // The input is used up: complete the last character, then pad the last
    // group of four.
    if (pendingBits > 0) {
      // left is 2 or 4 here; the leftover bits are moved to the top of a six-bit value, with zeros
      // below them.
      const int32_t left = pendingBits;
      line->push_back(kAlphabet[(pending << (6 - left)) & 0x3F]);
      pendingBits = 0;
      pending = 0;
      const size_t tail = count % 3;
      for (size_t pad = tail == 1 ? 2 : tail == 2 ? 1 : 0; pad > 0; --pad) line->push_back('=');
    }
    done = true;
    break;
  }
  // A call made after the last input finds done set, or nothing to emit, and answers false with an
  // empty line.
  if (line->empty()) return false;
  // For example, 54 input bytes make exactly 72 characters and leave no bits pending.
  if (position >= count && pendingBits == 0 && !done) {
    // A line that ended exactly with the input: the next call answers none.
    done = true;
  }
  return true;
}

// Encodes into an owned, growing MemoryStream and reads the DER back through Data and Position.
// Lines are joined by CR LF with none after the last, so a single-line request has no line end at
// all.
std::string BuildRequestBody(const std::vector<uint8_t>& data) {
  TimeStampRequest request;
  request.data = data;
  MemoryStream der;
  request.Encode(&der);
  Base64LineWriter writer(der.Data(), size_t(der.Position()));
  std::string body, line;
  while (writer.NextLine(&line)) {
    if (!body.empty()) body += "\r\n";
    body += line;
  }
  return body;
}

// ---- The endpoint ----

bool URL_PARTS::Parse(const std::string& text) {
  // All four parts are reset first, so a failed parse keeps nothing from an earlier one. A ':'
  // that comes before any '/', '?' or '[' is read as the end of the scheme.
  scheme.clear();
  host.clear();
  path.clear();
  port = 0;
  size_t i = 0;
  const size_t colon = text.find(':');
  const size_t firstSlash = text.find_first_of("/?[");
  if (colon != std::string::npos && (firstSlash == std::string::npos || colon < firstSlash)) {
    scheme = text.substr(0, colon);
    i = colon + 1;
    // After "scheme:", a "//" starts an authority. A single '/' starts a path with no host; that
    // case is answered at once, with the path stopping at '?' or '#'.
    if (text.compare(i, 2, "//") == 0) {
      i += 2;
    } else if (i < text.size() && text[i] == '/') {
      size_t end = text.find_first_of("?#", i);
      path = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
      return !path.empty();
    }
  }
  // The authority: a bracketed host may hold ':'; a ':' after the host
  // gives the port.
  size_t hostEnd = i;
  bool bracket = false;
  // The authority ends at the first '/', '?' or '#' that is not inside brackets.
  while (hostEnd < text.size()) {
    const char c = text[hostEnd];
    if (c == '[') bracket = true;
    if (c == ']') bracket = false;
    if (!bracket && (c == '/' || c == '?' || c == '#')) break;
    ++hostEnd;
  }
  std::string authority = text.substr(i, hostEnd - i);
  const size_t closing = authority.rfind(']');
  const size_t portColon = authority.rfind(':');
  // Only a ':' after the last ']' separates a port, so "[::1]" has no port while "[::1]:8443" has
  // port 8443. The digits must fill the whole rest and lie in 1 to 65535; an empty rest, as in
  // "host:", fails from_chars.
  if (portColon != std::string::npos && (closing == std::string::npos || portColon > closing)) {
    const std::string digits = authority.substr(portColon + 1);
    int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || ptr != digits.data() + digits.size() || value < 1 || value > 65535) {
      // A port that is no number makes the host unusable.
      host.clear();
      return false;
    }
    port = value;
    authority.resize(portColon);
  }
  host = authority;
  // The path starts at a '/' and stops before '?' or '#'. When a '?' follows the host directly, no
  // path is kept, so Parse answers false while host stays set.
  if (hostEnd < text.size() && text[hostEnd] != '#') {
    const size_t end = text.find_first_of("?#", hostEnd + (text[hostEnd] == '/' ? 0 : 1));
    if (text[hostEnd] == '/')
      path = text.substr(hostEnd, end == std::string::npos ? std::string::npos : end - hostEnd);
  }
  return !path.empty();
}

// ---- The reply ----

std::vector<uint8_t> DecodeBase64Text(const std::string& text) {
  // Works line by line, in two modes; a CR or LF ends a line and empty lines are passed over. Mode
  // 0 reads MIME header lines until the first line of base64 characters, and mode 1 decodes it and
  // every later line. Each whole byte leaves the accumulator as soon as eight bits are there, so
  // "AQID" yields 16 >> 4 = 1, then 8 >> 2 = 2, then 3. A character outside the alphabet, '='
  // included, stops decoding, and a byte left unfinished is dropped.
  std::vector<uint8_t> out;
  int32_t mode = 0;
  bool skip = false, contentType = false;
  uint32_t accumulator = 0;
  int32_t bits = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    if (mode == 0) {
      // A data line: alphabet characters and '=', blanks only at its end.
      size_t k = 0;
      while (k < line.size() && (Base64Value(line[k]) >= 0 || line[k] == '=')) ++k;
      bool data = k > 0;
      for (size_t j = k; j < line.size(); ++j) data = data && (line[j] == ' ' || line[j] == '\t');
      if (!data) {
        size_t t = 0;
        while (t < line.size() && IsTokenChar(line[t])) ++t;
        const std::string_view name = line.substr(0, t);
        // A line that starts with a blank or a tab continues the previous header; it carries on
        // only the Content-Type state.
        const bool continuation = t == 0 && (line[0] == ' ' || line[0] == '\t');
        if (SameText(name, "Content-Type") || (continuation && contentType)) {
          contentType = true;  // its parameters (a name among them) are not kept
        } else if (SameText(name, "Content-transfer-encoding")) {
          contentType = false;
          const size_t colon = line.find(':');
          bool base64 = false;
          if (colon != std::string_view::npos) {
            std::string_view rest = line.substr(colon + 1);
            size_t from = 0;
            // Each ';'-separated part of the value is trimmed and compared, so "7bit; base64"
            // still counts as base64. The index from moves past the end once the last part has
            // been taken.
            while (from <= rest.size()) {
              size_t semi = rest.find(';', from);
              if (semi == std::string_view::npos) semi = rest.size();
              base64 = base64 || SameText(Trim(rest.substr(from, semi - from)), "base64");
              from = semi + 1;
            }
          }
          // skip is read only on the line that switches to mode 1, and it makes that line be
          // passed over.
          if (!base64) skip = true;
        } else if (!continuation) {
          contentType = false;
        }
        continue;  // header lines answer 0
      }
      mode = 1;
      if (skip) continue;
    }
    // In mode 1, a line whose first byte is below '+' (a blank, a tab or a control character)
    // carries no data. If such a line comes in the middle of a group of four, while bits are
    // pending, it ends the text.
    if (static_cast<unsigned char>(line[0]) < '+') {
      if (bits != 0) break;  // an incomplete byte ends the text
      continue;
    }
    bool stop = false;
    for (char c : line) {
      // Trailing blanks end this line's data; any other character outside the alphabet ends the
      // whole text.
      if (c == ' ' || c == '\t') break;
      const int32_t v = Base64Value(c);
      if (v < 0) {
        stop = true;
        break;
      }
      accumulator = (accumulator << 6) | uint32_t(v);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        out.push_back(uint8_t(accumulator >> bits));
        // Only the bits not yet emitted are kept, so the accumulator holds fewer than 14 bits.
        accumulator &= (1u << bits) - 1;
      }
    }
    if (stop) break;
  }
  return out;
}

// ---- HTTP ----

namespace {
// Carries the reply string into the libcurl write callback, and reports back whether the size
// limit stopped the transfer.
struct REPLY_SINK {
  std::string* reply;
  bool tooLarge = false;
};

// The libcurl write callback appends size * count bytes unless the total would pass
// kTimeStampReplyLimit (1 << 20 bytes). Answering 0, fewer bytes than offered, makes libcurl abort
// with a write error; tooLarge tells that abort apart from other failures.
size_t CollectReply(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<REPLY_SINK*>(user);
  const size_t n = size * count;
  if (sink->reply->size() + n > size_t(kTimeStampReplyLimit)) {
    sink->tooLarge = true;
    return 0;  // ends the transfer
  }
  sink->reply->append(data, n);
  return n;
}

// These deleters release the easy handle and the header list on every return path.
struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
}  // namespace

// *failure starts as kStampNotSent, so each early false (bad URL, other scheme, a libcurl setup
// failure) reports that code.
bool PostTimeStampRequest(const std::string& url, const std::string& body, std::string* reply, int32_t* failure) {
  reply->clear();
  *failure = kStampNotSent;
  URL_PARTS parts;
  // A URL without a path is still accepted when it has a host; the request then goes to "/".
  if (!parts.Parse(url) && parts.host.empty()) return false;
  if (!SameText(parts.scheme, "http") && !SameText(parts.scheme, "https")) return false;
  // A host that holds ':' but no brackets gets them put back, so the port added after it can still
  // be told apart.
  const bool bracketed = parts.host.find(':') != std::string::npos && parts.host.front() != '[';
  std::string target = parts.scheme + "://" + (bracketed ? "[" + parts.host + "]" : parts.host);
  if (parts.port != 0) target += ":" + std::to_string(parts.port);
  target += parts.path.empty() ? "/" : parts.path;

  // The function-local static runs curl_global_init once, on the first call. Its result is kept,
  // so after a failure every later call answers false.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) return false;
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return false;
  std::unique_ptr<curl_slist, SlistFree> headers;
  // Each append receives the list built so far and answers the new head, which the unique_ptr
  // takes over again.
  for (const char* h : {"Content-Type: application/octet-stream", "Accept: application/octet-stream"})
    headers.reset(curl_slist_append(headers.release(), h));
  REPLY_SINK sink{reply};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, target.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are not followed, and only http and https are allowed. Signals are not used for
  // timeouts, and local loopback names bypass any proxy.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, long(kTimeStampTimeoutSeconds));
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Transport");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  // POSTFIELDS does not copy the data, so body must stay alive through curl_easy_perform.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
  // The reply limit is enforced twice: MAXFILESIZE rejects a reply whose announced size is too
  // large, and CollectReply rejects one that grows past the limit while streaming.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kTimeStampReplyLimit));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, CollectReply);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode result = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // Either size check maps to kStampBadReply. A failed transfer that still got a status other than
  // 200 counts as refused, and any other failed transfer as not sent. The reply is cleared on each
  // failure, so callers never see partial data.
  if (sink.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    *failure = kStampBadReply;
    reply->clear();
    return false;
  }
  if (result != CURLE_OK) {
    *failure = status != 0 && status != 200 ? kStampRefused : kStampNotSent;
    reply->clear();
    return false;
  }
  if (status != 200) {
    *failure = kStampRefused;
    reply->clear();
    return false;
  }
  *failure = 0;
  return true;
}

// ---- Countersigning ----

namespace {
// The attributes of a [0] element as their DER SET (the bytes a signer's
// signature covers), and each attribute's type and first value.
bool AttributesAsSet(const ASN1_RawObject& element, std::vector<uint8_t>* set, std::vector<uint8_t>* messageDigest,
                     int32_t* messageDigestCount) {
  // At least a tag byte and a length byte are needed. The copy gets the universal SET tag 0x31 in
  // place of the context tag, because the signature was made over the SET OF encoding; the length
  // bytes are the same under both tags.
  if (element.bytes.size() < 2) return false;
  *set = element.bytes;
  (*set)[0] = 0x31;  // [0] IMPLICIT SET OF -> SET OF
  MemoryStream in(element.bytes.data(), int32_t(element.bytes.size()));
  BER_decoder d(&in);
  d.Enter();
  *messageDigestCount = 0;
  int32_t t = 0, f = 0;
  // Every attribute must be a SEQUENCE of a type OID and a SET of values. A messageDigest
  // (1.2.840.113549.1.9.4) must start with an OCTET STRING, sized by a first ReadOctets call with
  // no buffer and then read. Each occurrence is counted, so the caller can demand exactly one.
  while (d.Peek(&t, &f)) {
    if (t != 16 || f != 1) Throw(kErrUnexpected);
    d.Enter();
    ASN1_Oid type;
    d.ReadOid(&type);
    if (!d.Peek(&t, &f) || t != 17 || f != 1) Throw(kErrUnexpected);
    d.Enter();
    if (type.Equals("1.2.840.113549.1.9.4")) {
      ++*messageDigestCount;
      if (!d.Peek(&t, &f) || t != 4 || f != 0) Throw(kErrUnexpected);
      messageDigest->resize(size_t(d.ReadOctets(nullptr, 0)));
      d.ReadOctets(messageDigest->data(), int32_t(messageDigest->size()));
    }
    d.Leave();
    d.Leave();
  }
  d.Leave();
  return true;
}

// Whether the reply's signer countersigns encryptedDigest: its message
// digest attribute is the digest of our encrypted digest, and its RSA
// signature over its attributes verifies with the reply certificate its
// issuer and serial number name.
// *signerCertificate is the DER of the certificate that verified.
bool VerifiesCountersignature(const PKCS7_EncodedSignerInfo& signer, const PKCS7_SignedData& reply,
                              const std::vector<uint8_t>& encryptedDigest, std::vector<uint8_t>* signerCertificate) {
  // All three parts of the signer must be present. The checks then run in order: exactly one
  // message digest attribute, equal to Digest of our encrypted digest under the signer's
  // algorithm; then an RSA-recovered signature that equals the DigestInfo of the digest of the
  // attribute SET.
  if (!signer.authenticatedAttributes || !signer.issuerAndSerial || !signer.encryptedDigest) return false;
  std::vector<uint8_t> set, messageDigest;
  int32_t digests = 0;
  if (!AttributesAsSet(*signer.authenticatedAttributes, &set, &messageDigest, &digests) || digests != 1) return false;
  if (messageDigest != Digest(signer.digest, encryptedDigest.data(), encryptedDigest.size())) return false;
  const std::vector<uint8_t> expected = EncodeDigestInfo(signer.digest, Digest(signer.digest, set.data(), set.size()));
  const std::vector<uint8_t> signature = OctetContent(*signer.encryptedDigest);

  // The issuer Name and serial INTEGER inside the signer's SEQUENCE.
  std::vector<uint8_t> naming;
  {
    // Copies the issuer Name and the serial INTEGER as whole DER elements. That is the form
    // X509_certificate::Decode keeps in issuer and serial, so a plain byte comparison finds the
    // certificate.
    MemoryStream in(signer.issuerAndSerial->bytes.data(), int32_t(signer.issuerAndSerial->bytes.size()));
    BER_decoder d(&in);
    d.Enter();
    MemoryStream both;
    d.CopyElement(both);
    d.CopyElement(both);
    naming.assign(both.Data(), both.Data() + both.Position());
  }
  // Only the certificate entries of the reply are tried. The first one whose issuer and serial
  // match and whose key recovers exactly the expected DigestInfo is the signer; a match by name
  // whose signature fails lets the search go on.
  for (const CountedRef& c : reply.certificates) {
    if (c->TypeTag() != TypeCode("P7EC")) continue;
    const auto& entry = static_cast<const PKCS7_certificate&>(*c);
    if (!entry.certificate) continue;
    const X509_certificate& x = *entry.certificate;
    std::vector<uint8_t> candidate = x.issuer;
    candidate.insert(candidate.end(), x.serial.begin(), x.serial.end());
    if (candidate != naming) continue;
    std::vector<uint8_t> recovered;
    if (RecoverSigned(TrimmedBigEndian(x.modulus.data(), x.modulus.size(), true),
                      TrimmedBigEndian(x.exponent.data(), x.exponent.size(), true), signature.data(),
                      signature.size(), &recovered) &&
        recovered == expected) {
      // When the entry has no raw element, *signerCertificate is left as it was.
      if (entry.element) *signerCertificate = entry.element->bytes;
      return true;
    }
  }
  return false;
}

// Our signed data and its one received-form signer, or false.
bool DecodeOwn(const std::vector<uint8_t>& signedData, PKCS7_SignedData* own,
               std::shared_ptr<PKCS7_EncodedSignerInfo>* signer, std::vector<uint8_t>* encryptedDigest) {
  // The decoder reads the caller's bytes in place, through a borrowed stream. Only a single signer
  // of the received-form type counts, and the cast below relies on that type tag check.
  MemoryStream in(signedData.data(), int32_t(signedData.size()));
  BER_decoder d(&in);
  if (!own->Decode(d) || own->signerInfos.size() != 1 || own->signerInfos[0]->TypeTag() != TypeCode("P7ES"))
    return false;
  *signer = std::static_pointer_cast<PKCS7_EncodedSignerInfo>(own->signerInfos[0]);
  // An error thrown while reading the encrypted digest's content turns into false.
  try {
    *encryptedDigest = OctetContent(*(*signer)->encryptedDigest);
  } catch (const error&) {
    return false;
  }
  return true;
}
}  // namespace

// Decodes our data afresh from signedData. Each failed check answers -1 with its own code: no
// single signer, bad reply, unverified or untrusted. Success answers the length of the re-encoded
// data.
int32_t AttachTimeStampReply(const std::vector<uint8_t>& signedData, const std::string& reply,
                             std::vector<uint8_t>* out, int32_t* failure, const TIME_STAMP_TRUST& trust) {
  PKCS7_SignedData own;
  std::shared_ptr<PKCS7_EncodedSignerInfo> signer;
  std::vector<uint8_t> encryptedDigest;
  if (!DecodeOwn(signedData, &own, &signer, &encryptedDigest)) {
    *failure = kStampNoSignature;
    return -1;
  }
  const std::vector<uint8_t> bytes = DecodeBase64Text(reply);
  PKCS7_SignedData answer;
  {
    MemoryStream in(bytes.data(), int32_t(bytes.size()));
    BER_decoder d(&in);
    // A reply that decodes to nothing, is not signed data, or has anything other than exactly one
    // received-form signer is a bad reply.
    if (bytes.empty() || !answer.Decode(d) || answer.signerInfos.size() != 1 ||
        answer.signerInfos[0]->TypeTag() != TypeCode("P7ES")) {
      *failure = kStampBadReply;
      return -1;
    }
  }
  const auto& stamp = static_cast<const PKCS7_EncodedSignerInfo&>(*answer.signerInfos[0]);
  std::vector<uint8_t> stampCertificate;
  // An error thrown during verification counts as unverified, the same as a signature that does
  // not match.
  try {
    if (!VerifiesCountersignature(stamp, answer, encryptedDigest, &stampCertificate)) {
      *failure = kStampUnverified;
      return -1;
    }
  } catch (const error&) {
    *failure = kStampUnverified;
    return -1;
  }
  // The countersigning certificate must chain to a root the user trusts;
  // a server's certificate alone proves nothing.
  {
    // Every other reply certificate that has raw bytes is offered as a possible intermediate; the
    // verified certificate is passed separately, as the leaf.
    std::vector<std::vector<uint8_t>> others;
    for (const CountedRef& c : answer.certificates) {
      if (c->TypeTag() != TypeCode("P7EC")) continue;
      const auto& entry = static_cast<const PKCS7_certificate&>(*c);
      if (entry.element && entry.element->bytes != stampCertificate) others.push_back(entry.element->bytes);
    }
    if (!ChainsToTrustedRoot(stampCertificate, others, trust.systemStore, trust.extraRoots)) {
      *failure = kStampUntrusted;
      return -1;
    }
  }
  // The reply's certificates are added to ours unless one of ours has the same serial bytes; only
  // serials are compared here.
  for (const CountedRef& c : answer.certificates) {
    if (c->TypeTag() != TypeCode("P7EC")) continue;
    const auto& entry = static_cast<const PKCS7_certificate&>(*c);
    bool present = false;
    for (const CountedRef& mine : own.certificates)
      if (mine->TypeTag() == TypeCode("P7EC") && entry.certificate &&
          static_cast<const PKCS7_certificate&>(*mine).certificate &&
          static_cast<const PKCS7_certificate&>(*mine).certificate->serial == entry.certificate->serial)
        present = true;
    if (!present) own.certificates.push_back(c);
  }
  // The reply's signer information becomes the one value of a countersignature attribute
  // (1.2.840.113549.1.9.6), inside a set made with tag 1 and flags 5. signer shares its object
  // with own.signerInfos, so assigning here replaces that signer's unauthenticated attributes in
  // what own encodes.
  auto attribute = std::make_shared<PKCS7_Attribute>("1.2.840.113549.1.9.6");
  attribute->values.push_back(answer.signerInfos[0]);
  auto unauthenticated = std::make_shared<ASN1_Sequence>(1, 5);
  unauthenticated->Append(attribute);
  signer->unauthenticatedAttributes = unauthenticated;
  try {
    // Encode(nullptr) answers the length without writing anything. The second pass writes into out
    // through a borrowed stream of exactly n bytes; such a stream cannot grow, so writing more
    // throws, and writing fewer is caught by the length check.
    const int32_t n = own.Encode(nullptr);
    out->assign(size_t(n), 0);
    MemoryStream stream(out->data(), n);
    if (own.Encode(&stream) != n) Throw(kErrEncodedLength);
    *failure = 0;
    return n;
  } catch (const error&) {
    out->clear();
    *failure = kStampBadReply;
    return -1;
  }
}

int32_t CountersignSignature(const std::vector<uint8_t>& signedData, const std::string& url,
                             std::vector<uint8_t>* out, int32_t* failure, const TIME_STAMP_TRUST& trust) {
  *failure = 0;
  // An empty url answers -1 while *failure stays 0, unlike every other failure.
  if (url.empty()) return -1;
  PKCS7_SignedData own;
  std::shared_ptr<PKCS7_EncodedSignerInfo> signer;
  std::vector<uint8_t> encryptedDigest;
  // Our data is decoded here only to get the encrypted digest; AttachTimeStampReply decodes it
  // again.
  if (!DecodeOwn(signedData, &own, &signer, &encryptedDigest)) {
    *failure = kStampNoSignature;
    return -1;
  }
  std::string reply;
  // When PostTimeStampRequest answers false, it has already set *failure.
  if (!PostTimeStampRequest(url, BuildRequestBody(encryptedDigest), &reply, failure)) return -1;
  return AttachTimeStampReply(signedData, reply, out, failure, trust);
}

}  // namespace sign
