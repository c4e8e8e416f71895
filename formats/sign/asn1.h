// The ASN.1 object model of the signing code: DER encoding (identifier,
// length, base-128, INTEGER), object identifiers, elements held as their
// bytes, constructed values, and the BER decoder that walks outside input
// element by element.
//
// "flags" is an identifier's top three bits shifted down by five: 0
// universal primitive, 1 universal constructed, 4 context primitive, 5
// context constructed. Counted pointers are std::shared_ptr and arrays
// std::vector.
//
// The decoder treats its input as hostile: a length is at most 2^31 - 1 (a
// longer length field fails), every element must fit in the level holding
// it (computed in 64 bits), an element at a level of unknown length (base64
// text, an indefinite length) is at most kBerUnboundedLimit bytes, and
// levels nest at most kBerMaxDepth deep. So no length read from the input
// sizes an allocation beyond what the input can hold.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/sign/sign_stream.h"

namespace sign {

// Codes of the ASN.1 layer.
constexpr int32_t kErrEncodedLength = -5803;  // an encoder wrote another length than it measured
constexpr int32_t kErrUnexpected = -5804;     // an element of the wrong type, missing or left over
constexpr int32_t kErrVersion = -5805;
constexpr int32_t kErrNotSignedData = -5806;
constexpr int32_t kErrContentInfo = -5807;
constexpr int32_t kErrDigestAlgorithm = -5808;
constexpr int32_t kErrBase128 = -5809;        // a base-128 number too long or above 32 bits
constexpr int32_t kErrLengthField = -5810;    // a length of more than 4 bytes or of 2^31 or more
constexpr int32_t kErrIntegerLength = -5811;
constexpr int32_t kErrOid = -5812;            // an identifier that cannot be encoded
constexpr int32_t kErrTime = -5813;
constexpr int32_t kErrTooDeep = -5814;        // levels nested more than kBerMaxDepth deep
constexpr int32_t kErrOverrun = -5815;        // an element overruns its container
constexpr int32_t kErrTooSmall = -5816;       // a destination too small
constexpr int32_t kErrBits = -5817;           // an empty BIT STRING or unused bits above 7
constexpr int32_t kErrBroken = -5822;         // an earlier failure left the decoder's place in the stream unknown

constexpr int32_t kBerMaxDepth = 32;
constexpr int64_t kBerUnboundedLimit = 16 * 1024 * 1024;

// A four-character type code, first character in the high byte.
constexpr uint32_t TypeCode(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}

class ASN1_decoder;

class ASN1_Object {
 public:
  virtual ~ASN1_Object() = default;
  virtual uint32_t TypeTag() const { return TypeCode("ABST"); }
  // Writes the whole encoding to out (null: only measures); its length.
  virtual int32_t Encode(OutputStream* out) const { (void)out; return -1; }
  // Reads the element at the decoder's position; no `error` escapes.
  virtual bool Decode(ASN1_decoder& decoder) { (void)decoder; return false; }
  // Reads the encoding straight from in; the bytes consumed.
  virtual int32_t ReadFrom(InputStream& in) { (void)in; return -1; }
};

using CountedRef = std::shared_ptr<ASN1_Object>;

// ---- Encoding helpers ----
int32_t WriteHeader(OutputStream* out, int32_t tag, int32_t flags, int32_t length);
int32_t ReadHeader(InputStream& in, int32_t* tag, int32_t* flags, int32_t* length);
int32_t WriteBase128(OutputStream* out, uint32_t value);
int32_t ReadBase128(InputStream& in, int32_t* value);
int32_t WriteInteger(OutputStream* out, int32_t value);
// Writes bytes (out may be null); answers count.
int32_t WriteBytes(OutputStream* out, const void* bytes, int32_t count);
// A DER length field alone (no identifier).
int32_t WriteLength(OutputStream* out, int32_t length);

class ASN1_Oid : public ASN1_Object {
 public:
  ASN1_Oid() = default;
  explicit ASN1_Oid(const char* text) { SetFromText(text); }
  uint32_t TypeTag() const override { return TypeCode(" OID"); }
  int32_t Encode(OutputStream* out) const override;
  int32_t ReadFrom(InputStream& in) override;
  bool SetFromText(const char* text);
  bool Equals(const char* text) const;
  bool operator==(const ASN1_Oid& other) const { return arcs == other.arcs; }
  // Sets the arcs from an identifier's content bytes.
  void SetFromContent(const uint8_t* content, int32_t length);

  std::vector<int32_t> arcs;
};

// One element held as its bytes: with tag -1 the bytes hold their own
// identifier and length; else Encode writes a header (tag, flags) first.
class ASN1_RawObject : public ASN1_Object {
 public:
  ASN1_RawObject() = default;
  ASN1_RawObject(int32_t tag, int32_t flags, std::vector<uint8_t> bytes)
      : tag(tag), flags(flags), bytes(std::move(bytes)) {}
  uint32_t TypeTag() const override { return TypeCode(" RAW"); }
  int32_t Encode(OutputStream* out) const override { return EncodeRaw(out); }
  bool Decode(ASN1_decoder& decoder) override;
  int32_t EncodeRaw(OutputStream* out) const;

  int32_t tag = -1;
  int32_t flags = 0;
  std::vector<uint8_t> bytes;
};

// Any constructed element (or, with tag -1, its items back to back).
class ASN1_Sequence : public ASN1_Object {
 public:
  ASN1_Sequence(int32_t tag = 16, int32_t flags = 1) : tag(tag), flags(flags) {}
  uint32_t TypeTag() const override { return TypeCode(" SEQ"); }
  int32_t Encode(OutputStream* out) const override;
  void Append(CountedRef item) { items.push_back(std::move(item)); }

  int32_t tag;
  int32_t flags;
  std::vector<CountedRef> items;
};

class ASN1_Octet : public ASN1_RawObject {
 public:
  ASN1_Octet() = default;
  explicit ASN1_Octet(std::vector<uint8_t> content) { bytes = std::move(content); }
  uint32_t TypeTag() const override { return TypeCode(" OCT"); }
  int32_t Encode(OutputStream* out) const override;
  int32_t ReadFrom(InputStream& in) override;
};

class ASN1_Null : public ASN1_Object {
 public:
  uint32_t TypeTag() const override { return TypeCode("NULL"); }
  int32_t Encode(OutputStream* out) const override;
  int32_t ReadFrom(InputStream& in) override;
};

// ---- Decoding ----
struct ASN1_TIME {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int32_t zoneHours = 0, zoneMinutes = 0;
  int32_t secondsPresent = 0;
};

class ASN1_decoder {
 public:
  virtual bool Peek(int32_t* tag, int32_t* flags) = 0;
  virtual void Skip() = 0;
  virtual void Enter() = 0;
  virtual void Leave() = 0;
  virtual int32_t ReadInt() = 0;
  virtual int32_t ReadInteger(uint8_t* buffer, int32_t size) = 0;
  virtual void ReadOid(ASN1_Oid* oid) = 0;
  virtual int32_t ReadOctets(uint8_t* buffer, int32_t capacity) = 0;
  virtual int32_t ReadBits(uint8_t* buffer, int32_t capacity) = 0;
  virtual int32_t ReadContent(uint8_t* buffer, int32_t capacity) = 0;
  virtual void ReadTime(ASN1_TIME* time) = 0;
  virtual int32_t CopyElement(OutputStream& out) = 0;

 protected:
  ~ASN1_decoder() = default;
};

struct BER_LEVEL {
  int32_t tag = -1;
  int32_t flags = 0;
  int64_t length = -1;  // content length, -1 while indefinite or unknown
  int64_t consumed = 0;
};

class BER_decoder final : public ASN1_decoder {
 public:
  explicit BER_decoder(InputStream* source);
  void Reset();

  bool Peek(int32_t* tag, int32_t* flags) override;
  void Skip() override;
  void Enter() override;
  void Leave() override;
  int32_t ReadInt() override;
  int32_t ReadInteger(uint8_t* buffer, int32_t size) override;
  void ReadOid(ASN1_Oid* oid) override;
  int32_t ReadOctets(uint8_t* buffer, int32_t capacity) override;
  int32_t ReadBits(uint8_t* buffer, int32_t capacity) override;
  int32_t ReadContent(uint8_t* buffer, int32_t capacity) override { return ReadOctets(buffer, capacity); }
  void ReadTime(ASN1_TIME* time) override;
  int32_t CopyElement(OutputStream& out) override;

  // Peeks and requires tag and flags (else kErrUnexpected).
  void Expect(int32_t tag, int32_t flags);
  // The peeked element's content length (-1 indefinite); Peek first.
  int32_t PeekedLength() const { return length; }
  int32_t Depth() const { return int32_t(levels.size()) - 1; }

 private:
  void Require();        // Peek, or kErrUnexpected at the end of the level
  void ReadBody(uint8_t* buffer, int32_t count);
  void SkipBytes(int64_t n);
  friend struct BerFailureGuard;

  // Set when an operation failed part way: what it had read is gone, so
  // every later call fails too instead of reading from an unknown place.
  bool broken = false;
  bool peeked = false;
  int32_t tag = 0, flags = 0, length = 0;
  int64_t bitCount = -1;
  int32_t headerBytes = 0;
  uint8_t header[32] = {};
  InputStream* source;
  std::vector<BER_LEVEL> levels;
};

}  // namespace sign
