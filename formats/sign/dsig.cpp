/*
 * Signs a TrueType font with a DSIG table. The font is read with any DSIG table dropped and
 * written to memory with two flag bytes appended, and that image becomes indirect data with the
 * requested digest. The indirect data is wrapped in PKCS #7 signed data using the loaded
 * certificates and RSA key, then countersigned when a time-stamp URL is given. The font is then
 * read again, given a new DSIG table holding the signature, written to memory and saved;
 * DSIG_TABLE reads and writes the table's big-endian layout: a header, one record per signature,
 * then each signature's block.
 */
#include "formats/sign/dsig.h"

#include <algorithm>
#include <cstring>

#include "formats/sign/pkcs7.h"
#include "formats/sign/private_key.h"
#include "formats/sign/sign_crypto.h"
#include "formats/sign/time_stamp.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/bounded_count.h"
#include "platform/core/file_helpers.h"

namespace sign {

namespace {
// Append big-endian values, the order in which every field of the table is stored.
void Put16(std::vector<uint8_t>& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); }
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// The failure of the table code as a signing answer.
int32_t FromOtException(int32_t code) {
  // These three table codes are reported as a broken font, and every other code as a general
  // failure.
  switch (code) {
    case -100: case -5: case -2: return kSignBrokenFont;
    default: return kSignOtherError;
  }
}

// The font at input re-read into a table set without any DSIG table.
void ReadWithoutSignature(MY_TT_FONT& font, TTF_FILE* source) {
  // Drops the DSIG entry from the directory, so neither the signed image nor the output carries an
  // old signature.
  font.source = source;
  font.ReadDirectory();
  const int32_t index = font.FindTableIndex("DSIG");
  if (index >= 0) font.tables.erase(font.tables.begin() + index);
}

const char kPemCertificate[] = "-----BEGIN CERTIFICATE-----";  // 27 characters
}  // namespace

// ---- DSIG_TABLE ----

DSIG_TABLE::DSIG_TABLE() {
  std::memcpy(tag, "DSIG", 4);
  state = kOtfTableInMemory;
}

// Counts 8 header bytes plus, for each signature, a 12-byte record, an 8-byte block head and the
// data, rounded up to a multiple of 4; one 1001-byte signature gives 8 + 20 + 1001 = 1029, rounded
// to 1032.
uint32_t DSIG_TABLE::ComputeLength() {
  uint64_t n = 8;
  for (const DSIG_SIGNATURE& s : signatures) n += 20 + s.data.size();
  length = uint32_t((n + 3) / 4 * 4);
  return length;
}

// Builds the whole table in a vector in the order Read expects: the header, all records, then all
// blocks.
int32_t DSIG_TABLE::Write(TTF_FILE* stream) {
  if (owner == nullptr) throw OT_EXCEPTION{-4};
  ComputeLength();
  std::vector<uint8_t> b;
  b.reserve(length);
  Put32(b, version);
  Put16(b, uint32_t(signatures.size()));
  Put16(b, flags);
  // Block offsets count from the start of the table, so the first block sits right after the
  // records at 8 + 12 x count, and each record's length covers its block's 8-byte head plus the
  // data.
  uint32_t offset = 8 + 12 * uint32_t(signatures.size());
  for (const DSIG_SIGNATURE& s : signatures) {
    Put32(b, s.format);
    Put32(b, uint32_t(s.data.size()) + 8);
    Put32(b, offset);
    offset += uint32_t(s.data.size()) + 8;
  }
  for (const DSIG_SIGNATURE& s : signatures) {
    Put16(b, s.reserved1);
    Put16(b, s.reserved2);
    Put32(b, uint32_t(s.data.size()));
    b.insert(b.end(), s.data.begin(), s.data.end());
  }
  TTF_FILE_RAM memory(int32_t(b.size()) + 4);
  memory.Write(b.data(), int32_t(b.size()));
  return WriteFromStream(memory, stream);
}

// Reads from the given stream or else the owner's source, starting at the table's offset; every
// read through take is limited to the table's length, so a count or block size larger than the
// table fails with -100.
int32_t DSIG_TABLE::Read(TTF_FILE* stream) {
  if (owner == nullptr) throw OT_EXCEPTION{-4};
  TTF_FILE* in = stream != nullptr ? stream : owner->source;
  if (in == nullptr) throw OT_EXCEPTION{-3};
  if (in->Seek(int32_t(offset), kTtfSeekSet) != int32_t(offset)) throw OT_EXCEPTION{-100};
  int64_t left = length;
  auto take = [&](void* p, int32_t n) {
    if (n < 0 || n > left || in->Read(p, n) != n) throw OT_EXCEPTION{-100};
    left -= n;
  };
  auto u16 = [&]() {
    uint8_t b[2];
    take(b, 2);
    return uint16_t(b[0] << 8 | b[1]);
  };
  auto u32 = [&]() {
    uint8_t b[4];
    take(b, 4);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  };
  version = u32();
  const uint16_t count = u16();
  flags = u16();
  // Each signature needs a 12-byte record and an 8-byte block head, so the count is checked
  // against the bytes left before the vector is sized.
  if (!CountFits(count, 12 + 8, left)) throw OT_EXCEPTION{-100};
  std::vector<DSIG_SIGNATURE> read(count);
  for (DSIG_SIGNATURE& s : read) {
    s.format = u32();
    u32();  // length
    u32();  // offset: the blocks follow the records in order
  }
  for (DSIG_SIGNATURE& s : read) {
    s.reserved1 = u16();
    s.reserved2 = u16();
    const uint32_t n = u32();
    // A block larger than what remains of the table fails before the data vector grows.
    if (n > left) throw OT_EXCEPTION{-100};
    s.data.resize(n);
    take(s.data.data(), int32_t(n));
  }
  // The signatures are replaced only after all of them have been read, so a failure keeps the
  // earlier list.
  signatures = std::move(read);
  state = kOtfTableInMemory;
  return 0;
}

// A DSIG table is given its owner, which its Read and Write require; every other tag goes to the
// base font.
std::unique_ptr<OTF_TABLE> MY_TT_FONT::NewTable(const char tagText[4]) {
  if (std::memcmp(tagText, "DSIG", 4) == 0) {
    auto table = std::make_unique<DSIG_TABLE>();
    table->owner = this;
    return table;
  }
  return OTF_FONT::NewTable(tagText);
}

// ---- Certificates ----

int32_t LoadCertificates(const std::string& path, std::vector<std::shared_ptr<PKCS7_certificate>>* list) {
  // Opens the file once only to tell an unreadable path apart from unreadable content. Then tries
  // eight readings, each on a freshly opened file: a single certificate and then a PKCS #7 bundle,
  // each as DER, PEM, base64 and UTF-16 base64. The first that decodes ends the search, and an
  // error in an attempt just moves on to the next.
  list->clear();
  {
    FileStream probe;
    try {
      probe.Open(path.c_str());
    } catch (const error&) {
      return kSignCannotOpenCertificate;
    }
  }
  for (int32_t attempt = 0; attempt < 8; ++attempt) {
    const bool bundle = attempt >= 4;
    const int32_t form = attempt % 4;  // DER, PEM, base64, UTF-16 base64
    try {
      FileStream file;
      file.Open(path.c_str());
      std::unique_ptr<InputStream> text;
      InputStream* source = &file;
      if (form == 1) {
        // PEM needs its 27-character marker plus at least one byte; after the marker is read, the
        // rest is decoded as base64.
        if (file.Remaining() < 28) continue;
        char marker[27];
        file.Read(marker, 27);
        if (std::memcmp(marker, kPemCertificate, 27) != 0) continue;
        text = std::make_unique<Base64InStream>(&file);
      } else if (form == 2) {
        text = std::make_unique<Base64InStream>(&file);
      } else if (form == 3) {
        text = std::make_unique<UniBase64InStream>(&file);
      }
      if (text) source = text.get();
      BER_decoder decoder(source);
      if (!bundle) {
        auto entry = std::make_shared<PKCS7_certificate>();
        if (entry->Decode(decoder)) {
          list->push_back(entry);
          break;
        }
      } else {
        PKCS7_SignedData signedData;
        // Only the certificates of the signed data are kept; a bundle that decodes with none still
        // ends the search and leaves the list empty.
        if (signedData.Decode(decoder)) {
          for (const CountedRef& c : signedData.certificates)
            if (c->TypeTag() == TypeCode("P7EC")) list->push_back(std::static_pointer_cast<PKCS7_certificate>(c));
          break;
        }
      }
    } catch (const error&) {
    }
  }
  return list->empty() ? kSignBadCertificate : kSignOk;
}

// ---- Signing ----

int32_t SignedImage(const std::string& input, std::vector<uint8_t>* image) {
  // Produces the bytes that are signed: the font written without a DSIG table, followed by the two
  // bytes 00 01.
  TTF_FILE_PC file(input.c_str(), kTtfOpenRead, 0);
  if (!file.IsOk()) return kSignCannotOpenInput;
  try {
    MY_TT_FONT font;
    ReadWithoutSignature(font, &file);
    // Room for the whole font at once: growing a large image step by step
    // would copy it many times.
    TTF_FILE_RAM memory(int32_t(std::min<int64_t>(int64_t(file.Length()) + 65536, INT32_MAX / 2)));
    font.output = &memory;
    font.Write(0);
    // Moves to the end so the flag bytes follow the written font.
    memory.Seek(0, kTtfSeekEnd);
    // Big-endian 1, the same value the new DSIG table's flags are given when the signed font is
    // built.
    static const uint8_t kFlags[2] = {0x00, 0x01};
    memory.Write(kFlags, 2);
    if (!memory.IsOk()) return kSignOtherError;
    image->assign(memory.GetData(), memory.GetData() + memory.Length());
    return kSignOk;
  } catch (const OT_EXCEPTION& e) {
    return FromOtException(e.code);
  }
}

int32_t WriteSignedFont(const std::string& input, const std::vector<std::shared_ptr<PKCS7_certificate>>& list,
                        const RSA_KEY& key, const SIGN_REQUEST& request, std::vector<uint8_t>* signedFont,
                        SIGN_OUTCOME* outcome) {
  // The input is read twice: once for the image to sign, and once more to build the output with
  // the signature table added.
  std::vector<uint8_t> image;
  const int32_t imaged = SignedImage(input, &image);
  if (imaged != kSignOk) return imaged;

  std::vector<uint8_t> indirect;
  if (BuildIndirectData(image.data(), image.size(), request.digest, &indirect) < 0) return kSignIndirectData;
  // Frees the image, which is about as large as the font, before the signature is built.
  image = {};
  std::vector<uint8_t> signature;
  const int32_t built = BuildSignedData(list, indirect, request.digest, request.statementMode, request.programName,
                                        request.moreInfoUrl, key, &signature);
  if (built == kErrNoMatchingCertificate) return kSignKeyMismatch;
  if (built == kErrRsa) return kSignRsaFailed;
  if (built < 0) return kSignSignedData;

  // A failed time stamp does not fail the signing: the untimed signature is kept and the reason
  // goes to outcome, kStampNotSent when no code came back.
  if (!request.timeStampUrl.empty()) {
    if (outcome != nullptr) outcome->timeStampAsked = true;
    std::vector<uint8_t> stamped;
    int32_t failure = 0;
    TIME_STAMP_TRUST trust;
    trust.systemStore = request.timeStampSystemRoots;
    trust.extraRoots = request.timeStampRootsPath;
    if (CountersignSignature(signature, request.timeStampUrl, &stamped, &failure, trust) > 0) {
      signature = std::move(stamped);
      if (outcome != nullptr) outcome->timeStamped = true;
    } else if (outcome != nullptr) {
      outcome->timeStampFailure = failure != 0 ? failure : kStampNotSent;
    }
  }

  TTF_FILE_PC file(input.c_str(), kTtfOpenRead, 0);
  if (!file.IsOk()) return kSignCannotOpenInput;
  try {
    MY_TT_FONT font;
    ReadWithoutSignature(font, &file);
    std::unique_ptr<OTF_TABLE> table = font.NewTable("DSIG");
    auto* dsig = static_cast<DSIG_TABLE*>(table.get());
    dsig->flags = 1;
    // One signature of format 1 with both reserved fields set to 0.
    dsig->signatures.push_back(DSIG_SIGNATURE{1, 0, 0, std::move(signature)});
    font.AddTable(std::move(table));
    TTF_FILE_RAM memory(int32_t(std::min<int64_t>(int64_t(file.Length()) + 65536, INT32_MAX / 2)));
    font.output = &memory;
    font.Write(0);
    if (!memory.IsOk()) return kSignCannotWrite;
    signedFont->assign(memory.GetData(), memory.GetData() + memory.Length());
    return kSignOk;
  } catch (const OT_EXCEPTION& e) {
    return FromOtException(e.code);
  }
}

// Checks the digest, then loads the certificates and the key before any font work, so each of
// those failures returns its own code; the output file is written only after the whole signed font
// has been built in memory.
int32_t SignFontFile(const std::string& input, const std::string& output, const SIGN_REQUEST& request,
                     const std::string& password, SIGN_OUTCOME* outcome) {
  // A digest with no length is treated as unsupported.
  if (DigestLength(request.digest) == 0) return kSignOtherError;
  std::vector<std::shared_ptr<PKCS7_certificate>> list;
  const int32_t loaded = LoadCertificates(request.certificatePath, &list);
  if (loaded != kSignOk) return loaded;

  RSA_KEY key;
  {
    FileStream file;
    try {
      file.Open(request.keyPath.c_str());
    } catch (const error&) {
      return kSignCannotOpenKey;
    }
    const int32_t read = ReadPrivateKeyFile(file, password, &key);
    // A wrong password is reported separately from any other key failure.
    if (read == kKeyWrongPassword) return kSignWrongPassword;
    if (read < 0) return kSignBadKey;
  }
  std::vector<uint8_t> signedFont;
  const int32_t result = WriteSignedFont(input, list, key, request, &signedFont, outcome);
  if (result != kSignOk) return result;
  const std::string_view bytes(reinterpret_cast<const char*>(signedFont.data()), signedFont.size());
  // Any non-zero answer from the save counts as a write failure.
  return SaveFileSafely(output.c_str(), bytes) == 0 ? kSignOk : kSignCannotWrite;
}

}  // namespace sign
