// One record of a font's name table: name ID, platform, encoding and
// language, and the text as UTF-16. Texts enter as 8-bit Windows-1252 with
// backslash escapes for characters beyond it, and leave as Windows-1252.
#pragma once
#include <cstdint>
#include <string>

class NAME_RECORD {
public:
  uint16_t nid = 0;
  uint16_t pid = 3;
  uint16_t eid = 1;
  uint16_t lid = 1033;
  // Owned, zero-terminated, never empty (an empty text is held as none).
  char16_t* name = nullptr;

  NAME_RECORD() = default;
  NAME_RECORD(const NAME_RECORD& other);
  NAME_RECORD& operator=(const NAME_RECORD&) = delete;
  ~NAME_RECORD();

  // The four IDs and a copy of the text.
  void Assign(const NAME_RECORD& other);
  // Null frees the text. Otherwise the text is converted from Windows-1252
  // and its escapes decoded: "\\" is one backslash; a backslash followed by
  // anything else takes the next 2 (Macintosh platform) or 4 characters as a
  // hexadecimal number for one UTF-16 character; "\\u" and four hexadecimal
  // digits are one character on every platform. An escape cut short by the
  // end of the text, or whose value is 0, yields nothing. A text that decodes
  // to nothing leaves the record without text.
  void SetString(const char* text);
  // The text as an 8-bit field shows it, so that SetString gives exactly
  // this text back: Windows-1252 characters as they are, a backslash as two,
  // any other character as a backslash and its code in hexadecimal (two
  // digits on the Macintosh platform, four elsewhere; on the Macintosh
  // platform a character above 0xFF as "\\u" and four digits, a form
  // SetString reads on every platform).
  std::string EscapedText() const;
  // The text in Windows-1252 (characters it lacks become '?'), without
  // escapes. Answers the bytes written with the terminator, or 0 when the
  // result and its terminator do not fit into size bytes (the buffer then
  // holds an empty text).
  int32_t GetString(char* buffer, int32_t size) const;
  // At most count - 1 characters and a terminator; an empty text when the
  // record has none; nothing at all when buffer is null or count below 1.
  void GetText(char16_t* buffer, int32_t count) const;
  // nid equal, and each of pid, eid, lid equal or given negative (any).
  int32_t Matches(int32_t pid, int32_t eid, int32_t lid, int32_t nid) const;
  // Same IDs and the same characters (an absent text counts as empty).
  int32_t Equals(const NAME_RECORD& other) const;
  // The number of UTF-16 characters of the text.
  int32_t Length() const;
};
