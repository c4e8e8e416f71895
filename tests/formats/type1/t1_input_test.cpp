// The byte layer: tokens, values and the keyword table; eexec and
// charstring decryption against t1disasm; PFB and PFA twins of one font
// (t1binary, t1ascii, line ends, hexadecimal case) read the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "tests/formats/type1/t1_fixture.h"

using namespace t1_fixture;

namespace {

// A reader over a text, with its file kept alive.
struct TEXT_READER {
  // Members are built in the order they are declared. `bytes` must exist before `file` points at
  // its data, and `file` before `reader` takes its address.
  std::string bytes;
  TTF_FILE_RAM file;
  T1_READER reader;
  explicit TEXT_READER(const std::string& text)
      : bytes(text), file(static_cast<const void*>(bytes.data()), int32_t(bytes.size())), reader(&file) {
    // Opening in the constructor lets the tests call ReadToken, ReadInt and the like at once.
    reader.Open();
  }
};

// Joins every token with '|'. Example: "{a}" gives "{|a|}", so each delimiter shows as its own
// token.
std::string Tokens(const std::string& text) {
  TEXT_READER t(text);
  char token[4096];
  std::string out;
  while (t.reader.ReadToken(token)) out += (out.empty() ? "" : "|") + std::string(token);
  return out;
}

// Returns the command's standard output, or an empty string when the pipe cannot be opened. It
// reads in 64 KB chunks until fread returns zero.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

}  // namespace

TEST(Type1Input, Tokens) {
  const std::pair<const char*, const char*> cases[] = {
      {"/FontName/Times-Roman def", "/FontName|/Times-Roman|def"},
      {"{a}[b]<c>(d)", "{|a|}|[|b|]|<|c|>|(|d|)"},
      {"% a {comment} here\n/x", "% a {comment} here|/x"},
      {"a\r\nb\rc\td  e", "a|b|c|d|e"},
      {"  \x80\xff x", "x"},  // bytes from 0x80 count as white space
  };
  // The cases show three rules. A comment is one token up to the end of its line. CR, LF and tab
  // all separate tokens. Each bracket, brace or angle is a token by itself.
  for (const auto& [text, tokens] : cases) EXPECT_EQ(Tokens(text), tokens) << text;
}

TEST(Type1Input, Values) {
  // The ints use radix forms (base#digits), so 16#FF is 255 and 8#777 is 511. A real is cut toward
  // zero, so 12.7 reads as 12, and a word reads as 0.
  const std::pair<const char*, int32_t> ints[] = {
      {"16#FF", 255}, {"8#777", 511}, {"10#0042", 42}, {"-12", -12}, {"2#0", 0}, {"12.7", 12}, {"x", 0},
  };
  for (const auto& [text, value] : ints) {
    TEXT_READER t(text);
    EXPECT_EQ(t.reader.ReadInt(), value) << text;
  }
  const std::pair<const char*, double> reals[] = {{"0.001", 0.001}, {"-1.5e2", -150.0}, {"abc", 0.0}, {"+2", 2.0}};
  for (const auto& [text, value] : reals) {
    TEXT_READER t(text);
    EXPECT_EQ(t.reader.ReadReal(), value) << text;
  }
  // The strings show an escaped paren kept as text, nested balanced parens kept, octal \251 giving
  // byte 0xA9, and \q giving plain q. Words before the string are passed over.
  const std::pair<const char*, const char*> strings[] = {
      {"(a\\(b\\)c)", "a(b)c"}, {"(x (y) z)", "x (y) z"}, {"(\\251x)", "\xA9x"}, {"(\\n\\t\\q)", "\n\tq"},
      {"junk (s)", "s"},
  };
  for (const auto& [text, value] : strings) {
    TEXT_READER t(text);
    std::string s;
    EXPECT_TRUE(t.reader.ReadString(s));
    EXPECT_EQ(s, value) << text;
  }
  {
    // "False" reads as false and sets no error. "yes" reads as false and sets kT1BadBoolean.
    TEXT_READER t("true False yes");
    EXPECT_TRUE(t.reader.ReadBool());
    EXPECT_FALSE(t.reader.ReadBool());
    EXPECT_EQ(t.reader.GetError(), 0);
    EXPECT_FALSE(t.reader.ReadBool());
    EXPECT_EQ(t.reader.GetError(), kT1BadBoolean);
  }
  {
    // The first array's pairs are flattened into v, with counts[0] = 3 and counts[1] = 2. In the
    // second array, 0x10 reads as 16, 010 as 8 and "bad" as 0.
    TEXT_READER t("[[1 2] [3 4] [5 6]] [0x10 010 bad 7]");
    std::vector<int32_t> v;
    int32_t counts[16];
    ASSERT_TRUE(t.reader.ReadIntArray(v, counts));
    EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], 2);
    ASSERT_TRUE(t.reader.ReadIntArray(v, counts));
    EXPECT_EQ(v, (std::vector<int32_t>{16, 8, 0, 7}));
  }
}

TEST(Type1Input, Keywords) {
  // Keywords are looked up with their slash and must match exactly. A name of 24 or 26 characters
  // finds nothing.
  EXPECT_EQ(FindType1Keyword("/Private"), 1);
  EXPECT_EQ(FindType1Keyword("/FSType"), 90);
  EXPECT_EQ(FindType1Keyword("/private"), 0);  // the case counts
  EXPECT_EQ(FindType1Keyword("/BlendDesignPositionsXYZ"), 0);  // 24 characters, no keyword
  EXPECT_EQ(FindType1Keyword("/ABCDEFGHIJKLMNOPQRSTUVWXY"), 0);
  EXPECT_STREQ(Type1KeywordText(28), "/ND");
}

// The eexec part decrypted by us holds the Private dictionary t1disasm
// shows, and a charstring decrypted by us disassembles to t1disasm's text.
TEST(Type1Input, DecryptionMatchesT1disasm) {
  // Operator names indexed by the one-byte charstring code 0..31. A null entry is either the
  // escape byte 12 or a code printed as "escape N".
  static const char* const kNames[32] = {nullptr, "hstem", nullptr, "vstem", "vmoveto", "rlineto", "hlineto",
                                         "vlineto", "rrcurveto", "closepath", "callsubr", "return", nullptr,
                                         "hsbw", "endchar", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         "rmoveto", "hmoveto", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, "vhcurveto", "hvcurveto"};
  for (const char* path : {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1",
                           "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb"}) {
    SCOPED_TRACE(path);
    const std::string disasm = RunCommand(std::string("t1disasm ") + path);
    ASSERT_FALSE(disasm.empty());
    TEXT_READER t(test_files::ReadFile(path));
    T1_READER& r = t.reader;
    char token[4096];
    // Tokens are skipped until the eexec keyword, after which StartEexec turns on decryption of
    // the bytes that follow.
    while (r.ReadToken(token) && std::strcmp(token, "eexec") != 0) {
    }
    r.StartEexec();
    ASSERT_TRUE(r.Decrypting());
    // The Private dictionary up to /OtherSubrs, as text.
    std::string plain;
    while (r.Good() && plain.find("/OtherSubrs") == std::string::npos) plain += char(r.ReadByte());
    // The decrypted text is checked line by line. Only lines starting with /BlueValues or /StdVW,
    // or with /Private after "dup ", must appear in t1disasm's output. A trailing CR is removed
    // first so CRLF fonts compare too.
    std::istringstream lines(plain);
    std::string line;
    int compared = 0;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("/BlueValues", 0) == 0 || line.rfind("/StdVW", 0) == 0 || line.rfind("/Private", 4) == 0) {
        EXPECT_NE(disasm.find(line), std::string::npos) << line;
        compared++;
      }
    }
    EXPECT_GE(compared, 2);
    // The charstring of "A", walking the CharStrings entries one by one.
    while (r.ReadToken(token) && std::strcmp(token, "/CharStrings") != 0) {
    }
    // ReadInt consumes the dictionary's size, and SkipTo moves past "begin" to the first entry.
    r.ReadInt();
    ASSERT_TRUE(r.SkipTo("begin"));
    std::vector<uint8_t> bytes;
    int32_t length = 0;
    // Each entry reads as name, length, the RD-style token, that many raw bytes, then the closing
    // token. The loop keeps the bytes of /A and stops there.
    while (r.ReadToken(token) && std::strcmp(token, "end") != 0) {
      const bool wanted = std::strcmp(token, "/A") == 0;
      length = r.ReadInt();
      r.ReadToken(token);
      // A negative length is clamped to zero so no bytes are read.
      bytes.assign(size_t(std::max(length, 0)), 0);
      for (uint8_t& b : bytes) b = r.ReadByte();
      r.ReadToken(token);
      if (wanted) break;
    }
    ASSERT_GT(length, 4);
    // The bytes were decrypted once by the eexec layer; this applies the charstring layer too. The
    // first four decrypted bytes are lead bytes and are skipped at i = 4.
    T1_READER::DecryptCharString(bytes.data(), length);
    std::string ours = "/A {\n";
    std::string numbers;
    for (int32_t i = 4; i < length;) {
      const int32_t v = bytes[size_t(i++)];
      int32_t value;
      // Number bytes decode as follows. 32..246 is v - 139, so 139 gives 0. 247..250 takes a
      // second byte, so 248 then 136 gives 256 + 136 + 108 = 500. 251..254 gives the negative of
      // the same. 255 is followed by a big-endian 32-bit value.
      if (v >= 32 && v <= 246) {
        value = v - 139;
      } else if (v >= 247 && v <= 250) {
        value = (v - 247) * 256 + bytes[size_t(i++)] + 108;
      } else if (v >= 251 && v <= 254) {
        value = -(v - 251) * 256 - bytes[size_t(i++)] - 108;
      } else if (v == 255) {
        value = int32_t(uint32_t(bytes[size_t(i)]) << 24 | uint32_t(bytes[size_t(i) + 1]) << 16 |
                        uint32_t(bytes[size_t(i) + 2]) << 8 | bytes[size_t(i) + 3]);
        i += 4;
      } else {
        // Code 12 is an escape whose next byte is the operator. The numbers gathered so far are
        // written before the operator on one tab-led line, as t1disasm writes them.
        const char* name = v == 12 ? nullptr : kNames[v];
        const std::string op = name ? name : "escape " + std::to_string(v == 12 ? bytes[size_t(i++)] : v);
        ours += "\t" + numbers + op + "\n";
        numbers.clear();
        continue;
      }
      numbers += std::to_string(value) + " ";
    }
    // t1disasm names the escapes; compare the glyph up to its first escape.
    const size_t at = disasm.find("/A {\n");
    ASSERT_NE(at, std::string::npos);
    const size_t cut = ours.find("escape");
    // The comparison stops at the start of the line holding the first escape, or covers the whole
    // text if there is none. The 20-byte floor keeps the check from passing on an almost empty
    // prefix.
    const std::string prefix = ours.substr(0, cut == std::string::npos ? ours.size() : ours.rfind('\n', cut) + 1);
    EXPECT_GT(prefix.size(), 20u);
    EXPECT_EQ(disasm.substr(at, prefix.size()), prefix);
  }
}

namespace {

// What a read font holds, as text: names, values, glyphs with outlines,
// advances and hints.
std::string Summary(const FONT* font) {
  // The first line holds font-level values. Then each glyph gives one line: name, advance, node
  // count, its raw data bytes up to `used`, and, when it has hints, each horizontal hint's
  // position and width and the replace table's size.
  std::ostringstream out;
  out << font->info.font_name << ' ' << font->info.full_name << ' ' << font->info.upm << ' '
      << font->info.blue_values_num << ' ' << font->hinting_sets.masters[0].std_vstem << '\n';
  for (int32_t g = 0; g < font->GlyphCount(); g++) {
    const GLYPH* glyph = font->glyphs->data[g];
    out << glyph->name << ' ' << glyph->advance[0].x << ' ' << glyph->nodeCount << ' ';
    for (uint32_t i = 0; i < glyph->used; i++) out << int(glyph->data[i]) << ',';
    if (glyph->hints) {
      for (int32_t h = 0; h < glyph->hints->horizontalHints->count; h++)
        out << 'h' << glyph->hints->horizontalHints->data[h].position << ':' << glyph->hints->horizontalHints->data[h].width;
      out << 'r' << glyph->hints->replaceTable.count;
    }
    out << '\n';
  }
  return out.str();
}

// Replaces every non-overlapping match from left to right. Example: Replace("a\nb", "\n", "\r\n")
// gives "a\r\nb". The `from` string must not be empty.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  std::string out;
  size_t at = 0, next;
  while ((next = s.find(from, at)) != std::string::npos) {
    out += s.substr(at, next - at) + to;
    at = next + from.size();
  }
  return out + s.substr(at);
}

}  // namespace

TEST(Type1Input, PfbAndPfaTwinsReadTheSame) {
  test_files::TempFolder folder;
  for (const char* path : {"/usr/share/fonts/type1/urw-base35/NimbusRoman-Italic.t1",
                           "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb"}) {
    SCOPED_TRACE(path);
    const std::string pfb = folder.Path() + "font.pfb", pfa = folder.Path() + "font.pfa";
    // t1binary and t1ascii write the PFB and PFA forms of the same font.
    ASSERT_EQ(std::system((std::string("t1binary ") + path + " " + pfb).c_str()), 0);
    ASSERT_EQ(std::system((std::string("t1ascii ") + path + " " + pfa).c_str()), 0);
    const std::string binary = test_files::ReadFile(pfb), hex = test_files::ReadFile(pfa);
    // A PFB begins with a segment header whose first byte is 0x80.
    ASSERT_EQ(uint8_t(binary[0]), 0x80);
    // The PFB read is the reference. Every variant below must give the same Summary text.
    const READ reference = ReadBytes(binary);
    ASSERT_EQ(reference.result, 1);
    const std::string expected = Summary(reference.font.get());
    // Hexadecimal eexec data, its lines ended by CR, LF or CRLF, in lower
    // case; and the original file.
    const size_t eexec = hex.find("eexec") + 5;
    std::string lower = hex;
    for (size_t i = eexec; i < lower.size(); i++)
      if (lower[i] >= 'A' && lower[i] <= 'F') lower[i] = char(lower[i] + 32);
    // Past the hexadecimal part the trailer's words must stay as they are.
    const size_t trailer = hex.find("cleartomark");
    // The lowercased copy is kept up to the line before "cleartomark", and the original text is
    // used from there on.
    if (trailer != std::string::npos) lower = lower.substr(0, hex.rfind('\n', trailer)) + hex.substr(hex.rfind('\n', trailer));
    // The variants are the PFA as written, with CR line ends, with CRLF line ends, with lower-case
    // hex, and the installed file itself.
    const std::string variants[] = {hex, Replace(hex, "\n", "\r"), Replace(hex, "\n", "\r\n"), lower,
                                    test_files::ReadFile(path)};
    for (const std::string& bytes : variants) {
      const READ r = ReadBytes(bytes);
      ASSERT_EQ(r.result, 1);
      EXPECT_EQ(Summary(r.font.get()), expected);
    }
  }
}
