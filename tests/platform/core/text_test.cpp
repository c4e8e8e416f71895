/*
 * Checks the single-byte code page conversions against Python's own codecs and on chosen inputs.
 * It covers the byte tables for cp1252 and mac_roman, and conversions between those pages, UTF-8
 * and UTF-16. It also covers the default character used for what a page cannot hold, and the
 * buffer forms that answer the size they need. The table test depends on an external Python found
 * through QUORVIN_PYTHON at build time.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Runs the system Python and answers its standard output.
std::string RunPython(const std::string& code) {
  // The code is placed inside shell double quotes, so it must hold no double quote of its own;
  // PythonTable uses single quotes only.
  std::string cmd = std::string(QUORVIN_PYTHON) + " -c \"" + code + "\"";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  // If the process cannot be started the answer is empty, which the table test rejects before
  // comparing.
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The Unicode value of every byte 0..255 as Python's codec sees it, one
// number per line; the five holes of cp1252 are the C1 controls.
std::string PythonTable(const char* codec) {
  // A byte the codec cannot decode is given the code point of the same number, so the output
  // always has 256 lines and lines up with the C++ tables byte for byte.
  return RunPython(std::string("import sys\nfor b in range(256):\n  try: c=bytes([b]).decode('") + codec +
                   "')\n  except UnicodeDecodeError: c=chr(b)\n  sys.stdout.write(str(ord(c))+chr(10))");
}

}  // namespace

TEST(Text, TablesMatchPythonCodecs) {
  struct Case {
    const char* codec;
    char16_t (*toUnicode)(uint8_t);
    int32_t (*fromUnicode)(char32_t);
  } cases[] = {{"cp1252", Cp1252ToUnicode, UnicodeToCp1252}, {"mac_roman", MacRomanToUnicode, UnicodeToMacRoman}};
  for (const Case& c : cases) {
    std::string expected = PythonTable(c.codec);
    ASSERT_FALSE(expected.empty()) << c.codec;
    std::string actual;
    for (int b = 0; b < 256; ++b) {
      actual += std::to_string(int(c.toUnicode(uint8_t(b)))) + "\n";
      // Every byte must come back to itself through fromUnicode, the undefined cp1252 bytes
      // included, since they map to the code point of their own number.
      EXPECT_EQ(c.fromUnicode(c.toUnicode(uint8_t(b))), b) << c.codec << " byte " << b;
    }
    // The whole table is compared as one string, so a mismatch shows both lists in the failure
    // message.
    EXPECT_EQ(actual, expected) << c.codec;
  }
}

TEST(Text, Cp1252KnownCharacters) {
  // 0x81, 0x8D, 0x8F, 0x90 and 0x9D pass through as U+0081 and so on, while 0x80 and 0x9F are
  // defined characters of the page.
  EXPECT_EQ(Cp1252ToUtf16("\x80\x81\x8D\x8F\x90\x9D\x9F\xE9"),
            std::u16string(u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178\u00E9"));
  EXPECT_EQ(Cp1252ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
  // -1 marks a code point the page has no byte for.
  EXPECT_EQ(UnicodeToCp1252(0x0100), -1);
  EXPECT_EQ(UnicodeToCp1252(0x20AC), 0x80);
}

TEST(Text, DefaultCharacterForMissingAndMalformed) {
  struct Case {
    std::u16string in;
    std::string out;
    bool usedDefault;
  } cases[] = {
      {u"abc", "abc", false},
      {u"\u00E9\u20AC", "\xE9\x80", false},
      {u"A\u0100B", "A?B", true},
      {u"\U0001F600", "?", true},             // a surrogate pair is one character
      {std::u16string(1, char16_t(0xD800)) + u"x", "?x", true},  // unpaired surrogate
      {std::u16string(1, char16_t(0xDC00)), "?", true},
  };
  for (const Case& c : cases) {
    // used starts opposite to the expected answer, so the call must set it in both directions for
    // the check to pass.
    bool used = !c.usedDefault;
    EXPECT_EQ(Utf16ToCp1252(c.in, '?', &used), c.out);
    EXPECT_EQ(used, c.usedDefault);
  }
  bool used = false;
  // The default character is the caller's choice, here '_' instead of '?'.
  EXPECT_EQ(Utf16ToCp1252(u"\u4E00", '_', &used), "_");
  EXPECT_TRUE(used);
}

TEST(Text, Utf8Decoding) {
  struct Case {
    std::string in;
    std::string cp1252;
    bool usedDefault;
  } cases[] = {
      {"plain", "plain", false},
      {"\xC3\xA9\xE2\x82\xAC", "\xE9\x80", false},
      {"\xC0\xAF", "??", true},                 // overlong '/'
      {"\xED\xA0\x80", "???", true},            // encoded surrogate
      {"\xF4\x90\x80\x80", "????", true},       // past U+10FFFF
      {"\xE2\x82", "??", true},                 // cut short
      {"\xF0\x9F\x98\x80!", "?!", true},        // valid, not in the code page
      {"\x80", "?", true},
  };
  // Each bad byte of a malformed sequence yields one default character: the overlong pair gives
  // two, the encoded surrogate three, the sequence past U+10FFFF four.
  for (const Case& c : cases) {
    bool used = !c.usedDefault;
    EXPECT_EQ(Utf8ToCp1252(c.in, '?', &used), c.cp1252) << c.in;
    EXPECT_EQ(used, c.usedDefault) << c.in;
  }
  // The UTF-16 and UTF-8 forms use U+FFFD instead of a default character: the lone 0xFF and the
  // unpaired high surrogate each become one replacement.
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80\xFF"), std::u16string(u"\U0001F600\uFFFD"));
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600" + std::u16string(1, char16_t(0xD800))), "\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(Text, MacRoman) {
  EXPECT_EQ(MacRomanToUtf16("\x8E\xDB\xF0"), std::u16string(u"\u00E9\u20AC\uF8FF"));
  EXPECT_EQ(MacRomanToCp1252("Caf\x8E \xA5"), "Caf\xE9 \x95");  // bullet
  bool used = false;
  EXPECT_EQ(MacRomanToCp1252("\xF0", '?', &used), "?");  // the Apple logo has no place in 1252
  EXPECT_TRUE(used);
  EXPECT_EQ(Utf8ToMacRoman("\xC3\xA9"), "\x8E");
  EXPECT_EQ(MacRomanToUtf8("\x8E"), "\xC3\xA9");
}

TEST(Text, BufferFormsReportShortBuffers) {
  char16_t wide[8];
  // The answer is the size needed including the terminator, 4 for "abc"; with no buffer or a size
  // of 0 only that size is returned.
  EXPECT_EQ(Cp1252ToUtf16Buffer("abc", nullptr, 0), 4);
  EXPECT_EQ(Cp1252ToUtf16Buffer("abc", wide, 0), 4);
  EXPECT_EQ(Cp1252ToUtf16Buffer("abc", wide, 4), 4);
  EXPECT_EQ(std::u16string(wide), u"abc");
  // When the text does not fit, the call returns 0 and leaves an empty string in the buffer.
  EXPECT_EQ(Cp1252ToUtf16Buffer("abcd", wide, 4), 0);
  EXPECT_EQ(wide[0], 0);

  char narrow[4] = {'x', 'x', 'x', 'x'};
  bool used = false;
  // The answer counts the terminator: "a", "?", "c" and the final zero make 4, the whole buffer.
  EXPECT_EQ(Utf16ToCp1252Buffer(u"a\u0100c", narrow, 4, '?', &used), 4);
  EXPECT_STREQ(narrow, "a?c");
  EXPECT_TRUE(used);
  EXPECT_EQ(Utf16ToCp1252Buffer(u"abcd", narrow, 4), 0);  // no room for the terminator
  EXPECT_STREQ(narrow, "");
  // The empty input needs only the terminator, so a size of 1 is enough.
  EXPECT_EQ(Utf16ToCp1252Buffer(u"", narrow, 1), 1);
  // A negative size is refused with 0.
  EXPECT_EQ(Utf16ToCp1252Buffer(u"abc", narrow, -1), 0);
}
