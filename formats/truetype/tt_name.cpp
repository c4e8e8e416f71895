/*
 * Reads, edits and writes the name table, whose records are kept as TTNameRecord children, each
 * holding its string in both a UTF-16 form and a Mac Roman form. Parse copies the whole table into
 * memory, decodes each in-range record with SetData and appends it. Serialize sorts the records by
 * their four keys, encodes every string first, reorders the children to match, then writes the
 * header, the records and the string storage in that order. The lookup, removal and add methods
 * match on those same keys, and AppendNameSuffix uses them to rewrite family, full and PostScript
 * names together.
 */
#include "formats/truetype/tt_name.h"

#include <algorithm>

#include "formats/truetype/tt_cursor.h"
#include "formats/truetype/ttf.h"
#include "platform/core/text.h"

TTNameRecord::TTNameRecord() = default;

TTNameRecord::TTNameRecord(int16_t platform, uint16_t encoding, uint16_t language, uint16_t id, const char* value)
    : platformID(platform), encodingID(encoding), languageID(language), nameID(id) {
  SetText(value);
}

TTNameRecord::TTNameRecord(int16_t platform, uint16_t encoding, uint16_t language, uint16_t id,
                           const char16_t* value)
    : platformID(platform), encodingID(encoding), languageID(language), nameID(id) {
  SetWideText(value);
}

// CopyFrom does not copy owner, so it is set here to give the clone the same owner as the source.
std::unique_ptr<TTObject> TTNameRecord::Clone() const {
  auto copy = std::make_unique<TTNameRecord>();
  copy->CopyFrom(*this);
  copy->owner = owner;
  return copy;
}

void TTNameRecord::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const TTNameRecord*>(&object);
  // A source that is not a name record, or the record itself, leaves this record unchanged.
  if (!source || source == this) return;
  CopyBase(*source);
  platformID = source->platformID;
  encodingID = source->encodingID;
  languageID = source->languageID;
  nameID = source->nameID;
  length = source->length;
  offset = source->offset;
  allocationFailed = source->allocationFailed;
  wide = source->wide;
  hasWide = source->hasWide;
  text = source->text;
}

// A null value leaves both forms empty and hasWide false; the UTF-16 form is always derived from
// the Mac Roman text.
void TTNameRecord::SetText(const char* value) {
  state = TT_STATE_CHANGED;
  text = value ? value : "";
  wide = MacRomanToUtf16(text);
  hasWide = value != nullptr;
}

void TTNameRecord::SetWideText(const char16_t* value) {
  state = TT_STATE_CHANGED;
  wide = value ? value : u"";
  hasWide = value != nullptr;
  text = Utf16ToMacRoman(wide);
}

// Platforms 0 and 3 hold big-endian UTF-16: the bytes 0x00 0x41 give the unit 0x0041. Decoding
// stops at the first zero unit, and an odd last byte is ignored. Other platforms hold single-byte
// text, cut at its first NUL.
void TTNameRecord::SetData(const uint8_t* bytes, int32_t count) {
  state = TT_STATE_CHANGED;
  wide.clear();
  text.clear();
  hasWide = true;
  if (platformID == 0 || platformID == 3) {
    for (int32_t i = 0; i + 1 < count; i += 2) {
      const char16_t unit = static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]);
      if (unit == 0) break;
      wide.push_back(unit);
    }
    text = Utf16ToMacRoman(wide);
  } else {
    text.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(std::max(0, count)));
    text.resize(strnlen(text.c_str(), text.size()));
    wide = MacRomanToUtf16(text);
  }
}

// A strict ordering by platform, then encoding, then language, then name ID, used for the sort in
// Serialize.
bool TTNameRecord::CompareKeys(const TTNameRecord* a, const TTNameRecord* b) {
  if (a->platformID != b->platformID) return a->platformID < b->platformID;
  if (a->encodingID != b->encodingID) return a->encodingID < b->encodingID;
  if (a->languageID != b->languageID) return a->languageID < b->languageID;
  return a->nameID < b->nameID;
}

nameTABLE::nameTABLE(TTObject* font, int32_t tableLength, uint32_t sum, int32_t tableOffset)
    : TTF_TABLE("name", font, tableLength, sum, tableOffset) {}

void nameTABLE::Reset() {
  TTF_TABLE::Reset();
  format = 0;
}

int32_t nameTABLE::Parse() {
  if (!BeginParse()) return error;
  std::vector<uint8_t> image(static_cast<size_t>(lengthRead));
  if (!image.empty() && ReadValues(image.data(), 1, lengthRead) != lengthRead) return error;
  TT_CURSOR in(image.data(), static_cast<int64_t>(image.size()), offsetRead);
  format = in.U16();
  const uint16_t count = in.U16();
  storageOffset = in.U16();
  if (!in.Ok()) return ReadFailed(TT_ERR_FORMAT, kTtReasonPastTable, in);
  // Each record takes 12 bytes. The error is reported four bytes back, at the count word.
  if (!in.Fits(count, 12)) return ReadFailed(TT_ERR_FORMAT, kTtReasonCount, in.FileOffset() - 4);
  // Old children are dropped only once the header has been checked, so a bad header keeps the
  // previous records.
  DeleteChildren();
  // A storage offset past the table gives no storage; a string outside the
  // storage drops its record.
  const int64_t storageStart = storageOffset;
  const int64_t storageSize = std::max<int64_t>(0, static_cast<int64_t>(image.size()) - storageStart);
  for (uint16_t i = 0; i < count; ++i) {
    auto record = std::make_unique<TTNameRecord>();
    record->platformID = in.S16();
    record->encodingID = in.U16();
    record->languageID = in.U16();
    record->nameID = in.U16();
    record->length = in.U16();
    record->offset = in.U16();
    // Skipped records are dropped silently and do not set an error.
    if (record->platformID > 16) continue;
    // With 100 bytes of storage, a record at offset 90 of length 12 ends at 102 and is dropped.
    if (static_cast<int64_t>(record->offset) + record->length > storageSize) continue;
    record->SetData(image.data() + storageStart + record->offset, record->length);
    record->state = TT_STATE_READ;
    Append(std::move(record));
  }
  return error;
}

int32_t nameTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  std::vector<TTNameRecord*> records;
  for (int32_t i = 0; i < GetChildCount(); ++i) records.push_back(GetRecord(i));
  // A stable sort keeps records with equal keys in the order they were added.
  std::stable_sort(records.begin(), records.end(), TTNameRecord::CompareKeys);
  // The stored form of every string first, so that an overflowing storage
  // is found before a byte is written.
  std::vector<std::vector<uint8_t>> stored;
  int64_t running = 0;
  for (TTNameRecord* r : records) {
    std::vector<uint8_t> bytes;
    if (r->platformID == 0 || r->platformID == 3) {
      // UTF-16 strings are capped at 32766 units, which is 65532 bytes.
      const size_t units = std::min<size_t>(r->wide.size(), 32766);
      for (size_t k = 0; k < units; ++k) {
        bytes.push_back(static_cast<uint8_t>(r->wide[k] >> 8));
        bytes.push_back(static_cast<uint8_t>(r->wide[k]));
      }
      r->length = static_cast<uint16_t>(units);
    } else {
      // Other platforms are stored as Mac Roman, reached through UTF-8, and capped at 65534 bytes.
      const std::string mac = Utf8ToMacRoman(Utf16ToUtf8(r->wide));
      const size_t n = std::min<size_t>(mac.size(), 65534);
      bytes.assign(mac.begin(), mac.begin() + static_cast<std::ptrdiff_t>(n));
      r->length = static_cast<uint16_t>(n);
    }
    // The check comes before the offset is stored because offsets are 16-bit. With strings of
    // 40000 and 30000 bytes, the second gets offset 40000, and a third throws because running is
    // then 70000.
    if (running >= 65535) throw kTooLarge;
    r->offset = static_cast<uint16_t>(running);
    running += static_cast<int64_t>(bytes.size());
    stored.push_back(std::move(bytes));
  }
  // Children in key order, as written.
  std::vector<std::unique_ptr<TTObject>> sorted;
  // Each child is moved into sorted at its record's sorted position, so children matches the order
  // of records and stored.
  for (TTNameRecord* r : records)
    for (auto& child : children)
      if (child.get() == r) sorted.push_back(std::move(child));
  children = std::move(sorted);
  storageOffset = static_cast<uint16_t>(GetStorageOffset());
  Write16(format);
  Write16(static_cast<uint16_t>(records.size()));
  Write16(storageOffset);
  for (size_t i = 0; i < records.size(); ++i) {
    const TTNameRecord* r = records[i];
    const uint16_t entry[6] = {static_cast<uint16_t>(r->platformID), r->encodingID, r->languageID, r->nameID,
                               static_cast<uint16_t>(stored[i].size()), r->offset};
    WriteValues(entry, 2, 6);
  }
  // The strings are written in record order, so each one starts at the running offset given to it
  // above.
  for (const auto& bytes : stored)
    if (!bytes.empty()) WriteValues(bytes.data(), 1, static_cast<int32_t>(bytes.size()));
  return error;
}

// Returns the first child whose four keys all match, or null.
TTNameRecord* nameTABLE::FindRecord(int16_t platform, uint16_t encoding, uint16_t language, uint16_t id) const {
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    TTNameRecord* r = GetRecord(i);
    if (r->platformID == platform && r->encodingID == encoding && r->languageID == language && r->nameID == id)
      return r;
  }
  return nullptr;
}

// A negative language matches any language; the first match in child order wins.
const char* nameTABLE::FindText(int32_t language, uint16_t id, int16_t platform) const {
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    const TTNameRecord* r = GetRecord(i);
    if (r->platformID == platform && r->nameID == id && (language < 0 || r->languageID == language))
      return r->GetText();
  }
  return nullptr;
}

const char* nameTABLE::FindTextById(uint16_t id, int16_t platform) const { return FindText(-1, id, platform); }

// A value of -1 matches anything. Going from the last child back keeps the indices not yet visited
// valid after each removal.
void nameTABLE::RemoveRecords(int32_t platform, int32_t encoding, int32_t language, int32_t id) {
  state = TT_STATE_CHANGED;
  for (int32_t i = GetChildCount() - 1; i >= 0; --i) {
    const TTNameRecord* r = GetRecord(i);
    if ((platform == -1 || r->platformID == platform) && (encoding == -1 || r->encodingID == encoding) &&
        (language == -1 || r->languageID == language) && (id == -1 || r->nameID == id))
      RemoveChild(i);
  }
}

TTNameRecord* nameTABLE::AppendCopy(const TTNameRecord& record) {
  state = TT_STATE_CHANGED;
  auto copy = std::make_unique<TTNameRecord>();
  copy->CopyFrom(record);
  TTNameRecord* added = copy.get();
  Append(std::move(copy));
  return added;
}

// An existing record with the same keys takes the new text but keeps its place. Passing a record
// that is already in the table returns it unchanged.
TTNameRecord* nameTABLE::AddRecord(const TTNameRecord& record) {
  state = TT_STATE_CHANGED;
  TTNameRecord* found = FindRecord(record.platformID, record.encodingID, record.languageID, record.nameID);
  if (!found) return AppendCopy(record);
  if (found == &record) return found;
  found->wide = record.wide;
  found->hasWide = record.hasWide;
  found->text = record.text;
  return found;
}

void TTF::AppendNameSuffix(const char* suffix) {
  auto* name = dynamic_cast<nameTABLE*>(GetTable(TT_KIND_name));
  if (!suffix || !*suffix || !name) return;
  std::u16string wideSuffix;
  // Each byte of the suffix becomes the code unit of the same value.
  for (const char* c = suffix; *c; ++c) wideSuffix.push_back(static_cast<char16_t>(static_cast<uint8_t>(*c)));
  auto text = [](const TTNameRecord* r) { return std::u16string(r->GetWideText() ? r->GetWideText() : u""); };
  auto endsWith = [](const std::u16string& s, const std::u16string& tail) {
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  };
  // A suffix starting with a dash is not added again when any family name already ends with it.
  if (suffix[0] == '-') {
    for (int32_t i = 0; i < name->GetChildCount(); ++i) {
      const TTNameRecord* r = name->GetRecord(i);
      if (r->nameID == 1 && endsWith(text(r), wideSuffix)) return;
    }
  }
  // Records whose text is empty are removed before any name is rewritten.
  for (int32_t i = name->GetChildCount() - 1; i >= 0; --i)
    if (text(name->GetRecord(i)).empty()) name->RemoveChild(i);
  // Full names are rewritten before family names get the suffix, so they are matched against the
  // old family text.
  for (int32_t i = 0; i < name->GetChildCount(); ++i) {
    TTNameRecord* full = name->GetRecord(i);
    if (full->nameID != 4) continue;
    const std::u16string fullText = text(full);
    const TTNameRecord* family = name->FindRecord(full->platformID, full->encodingID, full->languageID, 1);
    std::u16string result = fullText + wideSuffix;
    if (family) {
      const std::u16string familyText = text(family);
      // With family "Sans", full name "Sans Bold" and suffix "-X", the result is "Sans-X Bold".
      if (familyText.size() < fullText.size() && fullText.find(familyText) != std::u16string::npos)
        result = familyText + wideSuffix + fullText.substr(familyText.size());
    }
    full->SetWideText(result.c_str());
  }
  for (int32_t i = 0; i < name->GetChildCount(); ++i) {
    TTNameRecord* r = name->GetRecord(i);
    if (r->nameID != 1 && r->nameID != 6) continue;
    std::u16string result = text(r) + wideSuffix;
    // PostScript names lose spaces and control characters: "Sans-Bold" with suffix " Y" becomes
    // "Sans-BoldY".
    if (r->nameID == 6) std::erase_if(result, [](char16_t c) { return c <= 0x20; });
    r->SetWideText(result.c_str());
  }
  name->state = TT_STATE_CHANGED;
}
