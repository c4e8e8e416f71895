// The name table: naming records, each string held as UTF-16 and as Mac
// Roman bytes, written in format 0 sorted by their keys.
#pragma once
#include <cstdint>
#include <string>

#include "formats/truetype/tt_object.h"

class TTNameRecord : public TTObject {
public:
  TTNameRecord();
  TTNameRecord(int16_t platform, uint16_t encoding, uint16_t language, uint16_t nameID, const char* text);
  TTNameRecord(int16_t platform, uint16_t encoding, uint16_t language, uint16_t nameID, const char16_t* text);
  const char* GetTypeName() const override { return "type_TTNameRecord"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;

  void SetText(const char* text);
  void SetWideText(const char16_t* text);
  // The stored form of a string: UTF-16 big-endian for platforms 0 and 3,
  // Mac Roman bytes for the others.
  void SetData(const uint8_t* bytes, int32_t count);
  const char* GetText() const { return text.c_str(); }
  const char16_t* GetWideText() const { return hasWide ? wide.c_str() : nullptr; }
  static bool CompareKeys(const TTNameRecord* a, const TTNameRecord* b);

  int16_t platformID = 0x7FFF;
  uint16_t encodingID = 0x7FFF;
  uint16_t languageID = 0x7FFF;
  uint16_t nameID = 0x7FFF;
  uint16_t length = 0;
  uint16_t offset = 0;
  int32_t allocationFailed = 0;

private:
  friend class nameTABLE;
  std::u16string wide;
  bool hasWide = false;
  std::string text;
};

class nameTABLE : public TTF_TABLE {
public:
  // Thrown by Serialize when a string would start at offset 65,535 or more.
  static constexpr int kTooLarge = 2;

  nameTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_nameTABLE"; }
  void Reset() override;
  int32_t Parse() override;
  // Throws kTooLarge, before writing anything, when the storage would not
  // fit its 16-bit offsets.
  int32_t Serialize() override;

  TTNameRecord* FindRecord(int16_t platform, uint16_t encoding, uint16_t language, uint16_t nameID) const;
  // A negative language matches any.
  const char* FindText(int32_t language, uint16_t nameID, int16_t platform) const;
  const char* FindTextById(uint16_t nameID, int16_t platform) const;
  // -1 matches any value.
  void RemoveRecords(int32_t platform, int32_t encoding, int32_t language, int32_t nameID);
  TTNameRecord* AddRecord(const TTNameRecord& record);
  TTNameRecord* AppendCopy(const TTNameRecord& record);
  int32_t GetStorageOffset() const { return 6 + 12 * GetChildCount(); }
  TTNameRecord* GetRecord(int32_t at) const { return static_cast<TTNameRecord*>(GetChild(at)); }

  uint16_t format = 0;
  uint16_t storageOffset = 0;
};
