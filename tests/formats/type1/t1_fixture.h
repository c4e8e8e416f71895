// Small Type 1 fonts for the reader's tests: a font text in the form
// t1disasm writes (charstrings as operator text), assembled by t1asm into a
// PFB or PFA; and hand-made programs (clear part, then an eexec part this
// header encrypts) for the damaged files t1asm would not write.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/ttf_file.h"
#include "formats/type1/t1_reader.h"
#include "model/font/font.h"
#include "tests/support/temp_files.h"

namespace t1_fixture {

struct FONT_TEXT {
  std::string clear;    // extra lines of the clear part (FontInfo keys go in info)
  std::string info;     // extra lines inside FontInfo
  std::string priv;     // extra lines of the Private dictionary
  std::vector<std::string> subrs = {"3 0 callothersubr pop pop setcurrentpoint return",
                                    "0 1 callothersubr return", "0 2 callothersubr return", "return",
                                    "1 3 callothersubr pop callsubr return"};
  // (name, charstring text)
  std::vector<std::pair<std::string, std::string>> glyphs = {{".notdef", "0 500 hsbw endchar"}};
  std::string matrix = "[0.001 0 0 0.001 0 0]";
  std::string encoding = "StandardEncoding";
};

inline std::string Text(const FONT_TEXT& f) {
  std::string s = "%!PS-AdobeFont-1.0: Test-Font 1.0\n10 dict begin\n/FontInfo 8 dict dup begin\n"
                  "/version (1.002) readonly def\n/FullName (Test Font) readonly def\n"
                  "/FamilyName (Test) readonly def\n/Weight (Bold) readonly def\n/ItalicAngle -12.5 def\n" +
                  f.info + "end readonly def\n/FontName /Test-Font def\n/PaintType 0 def\n" +
                  "/FontBBox {-10 -200 900 800} readonly def\n/FontType 1 def\n/FontMatrix " + f.matrix +
                  " readonly def\n/Encoding " + f.encoding + " def\n" + f.clear +
                  "currentdict end\ncurrentfile eexec\ndup /Private 10 dict dup begin\n"
                  "/RD {string currentfile exch readstring pop} executeonly def\n"
                  "/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n"
                  "/BlueValues [-20 0 500 520] def\n/BlueScale 0.039625 def\n" +
                  f.priv + "/MinFeature {16 16} def\n/password 5839 def\n";
  s += "/Subrs " + std::to_string(f.subrs.size()) + " array\n";
  for (size_t i = 0; i < f.subrs.size(); i++) s += "dup " + std::to_string(i) + " {\n" + f.subrs[i] + "\n} NP\n";
  s += "ND\n2 index /CharStrings " + std::to_string(f.glyphs.size()) + " dict dup begin\n";
  for (const auto& [name, text] : f.glyphs) s += "/" + name + " {\n" + text + "\n} ND\n";
  s += "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark currentfile closefile\n";
  s += "cleartomark\n";
  return s;
}

// t1asm's output for the text: PFB, or PFA with hexadecimal eexec data.
inline std::string Assemble(const std::string& text, bool pfb) {
  test_files::TempFolder folder;
  const std::string in = folder.Path() + "font.txt", out = folder.Path() + "font.out";
  test_files::WriteFile(in, text);
  const std::string command = std::string("t1asm ") + (pfb ? "-b " : "-a ") + in + " " + out + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return std::string();
  return test_files::ReadFile(out);
}

// Type 1 encryption with the key r (55665 eexec, 4330 charstrings).
inline std::string Encrypt(const std::string& plain, uint16_t r) {
  std::string out = plain;
  for (char& c : out) {
    const uint8_t cipher = uint8_t(uint8_t(c) ^ (r >> 8));
    r = uint16_t((cipher + r) * 52845u + 22719u);
    c = char(cipher);
  }
  return out;
}

// A charstring of numbers and operators: its bytes, with four lead bytes,
// encrypted.
inline std::string CharString(const std::vector<int32_t>& numbers_then_op_codes) {
  std::string plain = "abcd";
  for (int32_t v : numbers_then_op_codes) plain += char(v);
  return Encrypt(plain, 4330);
}

// A PFA whose eexec part (binary) is the given plain text.
inline std::string HandMade(const std::string& clear, const std::string& eexecPlain) {
  return clear + "currentfile eexec\n" + Encrypt("abcd" + eexecPlain, 55665);
}

struct READ {
  int32_t result = 0;
  std::unique_ptr<FONT> font;
  READ_ERROR error;
  std::vector<std::string> dropped;
  int32_t code = 0;
  bool flex = false;
};

inline READ ReadBytes(const std::string& bytes, const T1_PROGRESS& progress = nullptr) {
  TTF_FILE_RAM file(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  T1_READER reader(&file);
  READ r;
  FONT* font = nullptr;
  r.result = reader.ReadFont(&font, progress, &r.error, &r.dropped);
  r.font.reset(font);
  r.code = reader.GetError();
  r.flex = reader.HasFlex();
  return r;
}

// A font text with one glyph "g" (and .notdef), assembled and read.
inline READ ReadGlyphText(const std::string& charstring, FONT_TEXT f = FONT_TEXT()) {
  f.glyphs.push_back({"g", charstring});
  return ReadBytes(Assemble(Text(f), true));
}

}  // namespace t1_fixture
