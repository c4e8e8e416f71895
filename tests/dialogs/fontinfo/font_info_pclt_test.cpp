// The PCLT pages: the export switch, the font number and type family, the
// style, weights, widths and serif with their recalculation from the font,
// the typeface, file name, symbol set and character complement, and the
// values in a generated font.
#include <cstring>

#include "dialogs/fontinfo/font_info_pclt.h"
#include "tests/dialogs/fontinfo/font_info_fixture.h"

namespace {

using namespace fontinfo_test;
using host_test::AnswerNextModal;

// The rows at which the four PCLT pages sit in the dialog's page list; Show opens the page at that
// row.
constexpr int32_t kPcl1Row = 28;
constexpr int32_t kPcl2Row = 29;
constexpr int32_t kPcl3Row = 30;
constexpr int32_t kPcl4Row = 31;

TEST(FontInfoPclt, SymbolSetsAndWidthTypes) {
  struct Case {
    const char* text;
    uint16_t value;
    const char* shown;
  };
  // A symbol set packs as number * 32 plus the letter's offset from '@', after trimming and
  // upper-casing: "8U" is 8 * 32 + 21 = 277, "19M" is 19 * 32 + 13 = 621, and "2047Z" is 2047 * 32
  // + 26 = 65530. A text without a letter gives 0, which is shown as empty. "U" alone gives 21,
  // which is shown back as "0U".
  const Case cases[] = {{"8U", 277, "8U"}, {" 8u ", 277, "8U"}, {"8", 0, ""}, {"", 0, ""}, {"U", 21, "0U"},
                        {"19M", 621, "19M"}, {"2047Z", 65530, "2047Z"},
                        // numbers past the 16-bit field are refused, not wrapped
                        {"2048A", 0, ""}, {"100000000A", 0, ""}, {"-5U", 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PclSymbolSetValue(c.text), c.value);
    EXPECT_EQ(PclSymbolSetText(PclSymbolSetValue(c.text)), c.shown);
  }
  EXPECT_EQ(BuiltInPclSets().size(), 89u);
  // A stored width type maps to its list item: width type 2 sits at item 6, and 1 has no item, so
  // it gives -1. Item -1 maps back to width type -6.
  EXPECT_EQ(PclWidthTypeItem(2), 6);
  EXPECT_EQ(PclWidthTypeItem(1), -1);
  EXPECT_EQ(PclItemWidthType(-1), -6);
  // The parser skips '%' lines, empty lines and a line of one word. It also drops "12345 Skipped",
  // whose code is digits without a letter, while it keeps "Pi" as a set with an empty code.
  const auto sets = ParsePclSetList("% comment\n\n8U Roman-8\nPi  Pi Font\nUndefined\n12345 Skipped\n");
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].code, "8U");
  EXPECT_EQ(sets[0].name, "Roman-8");
  EXPECT_EQ(sets[1].code, "");  // a first word without a digit is no code
  EXPECT_EQ(sets[1].name, "Pi Font");
}

class PcltPages : public FontInfo {};

TEST_F(PcltPages, IdentificationStored) {
  AddFonts(1);
  FONT& font = *owned[0];
  font.info.unique_id = 4444;
  Open(0);
  auto& first = Show<CTTO_PCL1>(kPcl1Row);
  // Checking the export box creates the font's PCLT data, which is already marked present when the
  // second page opens.
  Set(first, CTTO_PCL1::kExport, "1");
  auto& page = Show<CTTO_PCL2>(kPcl2Row);
  EXPECT_EQ(font.pclt.present, 1);
  Set(page, CTTO_PCL2::kNative + 1, "1");
  Set(page, CTTO_PCL2::kVendorCode, "T");
  Set(page, CTTO_PCL2::kUniqueCode, "12345");
  Set(page, CTTO_PCL2::kFamilyCode, "5000");  // 12 bits kept
  Set(page, CTTO_PCL2::kFamilyVendor, "Linotype Company");
  ASSERT_TRUE(Commit(true).empty());
  // With the second native radio chosen, the number is the top bit 0x80000000, plus vendor 'T'
  // (0x54) shifted into the top byte, plus 12345 in the low 24 bits.
  EXPECT_EQ(font.pclt.font_number, 0x80000000u + 0x54u * 0x1000000u + 12345u);
  // The chosen family vendor puts 3 above bit 12, and the code keeps 5000 & 0xFFF = 904, so the
  // value is 12288 + 904 = 13192.
  EXPECT_EQ(font.pclt.type_family, 3 * 4096 + (5000 & 0xFFF));
  Set(page, CTTO_PCL2::kNative, "1");
  Set(page, CTTO_PCL2::kUniqueCode, "16777217");  // low 24 bits
  ASSERT_TRUE(Commit(true).empty());
  // The first native radio drops the top bit, and 16777217 is 0x1000001, of which only 1 fits in
  // the low 24 bits.
  EXPECT_EQ(font.pclt.font_number, 0x54u * 0x1000000u + 1u);
  // The copy button puts the font's unique_id, 4444, into the field.
  page.Control<CButton>(CTTO_PCL2::kCopyUid)->Click();
  EXPECT_EQ(Get(page, CTTO_PCL2::kUniqueCode), "4444");
  Set(page, CTTO_PCL2::kUniqueCode, "x");
  // Commit(false) returns the messages raised by bad input instead of requiring none; the message
  // for a non-numeric unique code starts with the field's label.
  const std::vector<std::string> shown = Commit(false);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("Unique code:", 0), 0u) << shown[0];
}

TEST_F(PcltPages, DescriptionShownStoredAndRecalculated) {
  AddFonts(1);
  FONT& font = *owned[0];
  font.pclt.width_type = 1;     // not in the list
  font.pclt.serif_style = 0xC5;  // no radio
  Open(0);
  auto& page = Show<CTTO_PCL3>(kPcl3Row);
  // Width type 1 has no item, so the combo shows empty. The low bits of 0xC5 still name "Serif
  // Block", but bits 6-7, both set, match neither radio.
  EXPECT_EQ(Get(page, CTTO_PCL3::kWidthType), "");
  EXPECT_EQ(Get(page, CTTO_PCL3::kSerif), "Serif Block ");
  EXPECT_EQ(Checked(page, CTTO_PCL3::kSansSerif), "0");
  EXPECT_EQ(Checked(page, CTTO_PCL3::kSansSerif + 1), "0");
  // Only the leading number of the chosen text is stored, so " 3 Extra Expanded " gives width type
  // 3.
  Set(page, CTTO_PCL3::kWidthType, " 3 Extra Expanded ");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.pclt.width_type, 3);
  EXPECT_EQ(font.pclt.serif_style, 0x05);  // bits 6-7 cleared without a radio
  Set(page, CTTO_PCL3::kSansSerif, "1");
  Set(page, CTTO_PCL3::kStroke, " 3 Bold ");
  Set(page, CTTO_PCL3::kStructure, "Inverse ");
  Set(page, CTTO_PCL3::kWidth, "Condensed ");
  Set(page, CTTO_PCL3::kPosture, "Oblique, Italic ");
  ASSERT_TRUE(Commit(true).empty());
  // The sans radio sets bit 6 over the kept low bits: 0x05 | 0x40 = 0x45.
  EXPECT_EQ(font.pclt.serif_style, 0x45);
  EXPECT_EQ(font.pclt.stroke_weight, 3);
  // Structure Inverse (16) goes in at 32, width Condensed (1) at 4 and posture 1 at 1: 512 + 4 + 1
  // = 517.
  EXPECT_EQ(font.pclt.style, 16 * 32 + 1 * 4 + 1);
  // Recalculated from a bold, condensed, italic Latin Text font.
  StrAssign(&font.info.weight, "Bold");
  StrAssign(&font.info.width, "Condensed");
  font.info.italic_angle = -12;
  font.info.font_style = 0x21;
  font.info.panose[0] = 2;
  font.info.panose[1] = 11;  // Normal Sans: serif style 0, sans
  // Recalc fills the style controls from weight, width, italic angle, font_style and PANOSE; the
  // expectations read the controls, not the stored PCLT values.
  page.Control<CButton>(CTTO_PCL3::kRecalcStyle)->Click();
  EXPECT_EQ(Get(page, CTTO_PCL3::kStroke), " 3 Bold ");
  EXPECT_EQ(Get(page, CTTO_PCL3::kPosture), "Oblique, Italic ");
  EXPECT_EQ(Get(page, CTTO_PCL3::kStructure), "Solid (normal, black) ");
  EXPECT_EQ(Get(page, CTTO_PCL3::kWidth), "Condensed ");
  EXPECT_EQ(Get(page, CTTO_PCL3::kWidthType), "-3 Compressed, or Extra Condensed ");
  EXPECT_EQ(Get(page, CTTO_PCL3::kSerif), "Sans Serif Square ");
  EXPECT_EQ(Checked(page, CTTO_PCL3::kSansSerif), "1");
  // Metrics without a space glyph: only the heights.
  font.hinting_sets.masters[0].x_height = 480;
  font.hinting_sets.masters[0].cap_height = 690;
  Set(page, CTTO_PCL3::kPitch, "77");
  ASSERT_TRUE(Commit(true).empty());  // Recalc works on the values read last
  page.Control<CButton>(CTTO_PCL3::kRecalcMetrics)->Click();
  // With no space glyph the pitch stays at the last committed 77, and only x height and cap height
  // come from the first hinting master.
  EXPECT_EQ(Get(page, CTTO_PCL3::kPitch), "77");
  EXPECT_EQ(Get(page, CTTO_PCL3::kXHeight), "480");
  EXPECT_EQ(Get(page, CTTO_PCL3::kCapHeight), "690");
  // Once a space glyph with advance 260 exists, the recalculated pitch takes that advance.
  measure_test::AddBoxGlyph(font, "space", {}, 260);
  page.Control<CButton>(CTTO_PCL3::kRecalcMetrics)->Click();
  EXPECT_EQ(Get(page, CTTO_PCL3::kPitch), "260");
}

TEST_F(PcltPages, TypefaceSymbolSetAndComplement) {
  AddFonts(1);
  FONT& font = *owned[0];
  Open(0);
  auto& page = Show<CTTO_PCL4>(kPcl4Row);
  Set(page, CTTO_PCL4::kCharacterSet, "8U");
  // Typing a code selects the built-in set with that code in the name combo; choosing a name later
  // fills the code back in.
  EXPECT_EQ(Get(page, CTTO_PCL4::kSymbolSets), "Roman-8");
  Set(page, CTTO_PCL4::kTypeface, "Sixteen chars ok");
  Set(page, CTTO_PCL4::kFileName, "ABCDEF");
  // The 16 hex digits become the 8 stored complement bytes, the first pair in the first byte.
  Set(page, CTTO_PCL4::kComplement, "FFFFFFFF00000000");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.pclt.symbol_set, 277);
  // Typeface and file name are fixed-length fields with no terminator, so they are compared by
  // their full length.
  EXPECT_EQ(std::string(font.pclt.typeface, 16), "Sixteen chars ok");
  EXPECT_EQ(std::string(font.pclt.file_name, 6), "ABCDEF");
  EXPECT_EQ(std::string(font.pclt.character_complement, 8), std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8));
  Set(page, CTTO_PCL4::kSymbolSets, "Windows 3.1");
  EXPECT_EQ(Get(page, CTTO_PCL4::kCharacterSet), "19U");
  Set(page, CTTO_PCL4::kCharacterSet, "8");
  Set(page, CTTO_PCL4::kComplement, "zz01");
  ASSERT_TRUE(Commit(true).empty());
  // "8" has no letter and stores 0, and "zz01" leaves 0 in the first complement byte and 1 in the
  // second.
  EXPECT_EQ(font.pclt.symbol_set, 0);
  EXPECT_EQ(font.pclt.character_complement[0], 0);
  EXPECT_EQ(font.pclt.character_complement[1], 1);
  StrAssign(&font.info.family_name, "Garamond");
  font.info.font_style = 0x21;
  page.Control<CButton>(CTTO_PCL4::kRecalc)->Click();
  // Recalc pads the family name with spaces and ends the 16 characters with a style suffix taken
  // from font_style; the six-character file name ends in "R00" here.
  EXPECT_EQ(Get(page, CTTO_PCL4::kTypeface), "Garamond    BdIt");
  const std::string file = Get(page, CTTO_PCL4::kFileName);
  EXPECT_EQ(file.size(), 6u);
  EXPECT_EQ(file.substr(3), "R00");
}

TEST_F(PcltPages, ValuesReachTheGeneratedFont) {
  AddFonts(1);
  FONT& font = *owned[0];
  Open(0);
  Set(Show<CTTO_PCL1>(kPcl1Row), CTTO_PCL1::kExport, "1");
  auto& ident = Show<CTTO_PCL2>(kPcl2Row);
  Set(ident, CTTO_PCL2::kUniqueCode, "4321");
  Set(ident, CTTO_PCL2::kFamilyCode, "77");
  auto& metrics = Show<CTTO_PCL3>(kPcl3Row);
  Set(metrics, CTTO_PCL3::kPitch, "500");
  Set(metrics, CTTO_PCL3::kStroke, " 3 Bold ");
  auto& names = Show<CTTO_PCL4>(kPcl4Row);
  Set(names, CTTO_PCL4::kCharacterSet, "8U");
  Set(names, CTTO_PCL4::kTypeface, "Werkal");
  // OK and Finish close the dialog as accepted, which stores the page values into the font before
  // it is generated.
  Press(IDOK);
  dialog->Finish(IDOK);

  test_files::TempFolder folder;
  const std::string path = folder.Path() + "pclt.ttf";
  ASSERT_EQ(GenerateTrueType(font, path), kGenerateOk);
  // The unpack format is the PCLT layout: version, font number, pitch, x height, style, type
  // family, cap height, symbol set, typeface, complement, file name, stroke weight, width type,
  // serif style, reserved. The print picks font number, type family, pitch, stroke weight, symbol
  // set and typeface.
  const char* script =
      "import struct\n"
      "d = TTFont(sys.argv[1]).reader['PCLT']\n"  // fontTools keeps PCLT as bytes
      "v = struct.unpack('>IIHHHHHH16s8s6sbbBB', d)\n"
      "print(v[1], v[5], v[2], v[11], v[7], repr(v[8]))\n";
  const test_run::RunResult run = RunFontTools(script, path);
  ASSERT_EQ(run.status, 0) << run.out;
  // The typeface "Werkal" reaches the file padded with spaces to 16 bytes.
  EXPECT_EQ(run.out, "4321 77 500 3 277 b'Werkal          '\n");
}

}  // namespace
