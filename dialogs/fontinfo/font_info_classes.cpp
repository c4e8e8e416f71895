/*
 * Holds the name tables and the pages for a font's PANOSE digits, its IBM family class, its PCL
 * and VP typeface numbers, its licence text and its embedding rights. Each page follows the same
 * order. FontToControls copies font fields into members, DDX moves the members into the controls,
 * change handlers keep the members in step, and ControlsToFont writes them back. The PANOSE and
 * IBM pages share a filling_ flag. It is set while the code itself fills controls, so the
 * notifications that filling raises are ignored by every handler. Combo rows are built so that a
 * row number is also the stored value or a table index.
 */
#include "dialogs/fontinfo/font_info_classes.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "dialogs/fontinfo/font_info_dlg.h"
#include "dialogs/fontinfo/font_info_pages.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/options/options.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"

namespace {

// String-table ids read through GetStringText and FormatString for tooltips, list rows and the
// names that field errors use.
constexpr uint32_t kStringAutoTip = 64709;
constexpr uint32_t kStringPanoseDigit = 64710;  // "PANOSE number %s"
constexpr uint32_t kStringAny = 64711;
constexpr uint32_t kStringNoFit = 64712;
constexpr uint32_t kStringPclId = 64713;
constexpr uint32_t kStringVpId = 64714;
constexpr uint32_t kStringOpenLicenseTip = 64715;

// ---- PANOSE names ----

const char* const kDigitNames[4][9] = {
    {"Serif Style", "Weight", "Proportion", "Contrast", "Stroke Variation", "Arm Style", "Letterform", "Midline",
     "X-height"},
    {"Tool Kind", "Weight", "Spacing", "Aspect Ratio", "Contrast", "Topology", "Form", "Finials", "X-ascent"},
    {"Class", "Weight", "Aspect", "Contrast", "Serif Variant", "Treatment", "Lining", "Topology", "Characters Range"},
    {"Kind", "Weight", "Spacing", "AR && Contrast", "AR 94", "AR 119", "AR 157", "AR 163", "AR 211"},
};

// By family kind 2 to 5, then digit 2 to 10: the names of values 2 upward.
const std::vector<const char*>& ValueNames(int32_t family, int32_t record) {
  // Thirty-six rows, nine digit records for each of the family kinds 2 to 5 in order. Row k lists
  // the names of values 2, 3 and so on. Rows 28 and 30 are empty, so those records of kind 5 offer
  // no value names.
  static const std::vector<const char*> kNames[36] = {
    {"Cove", "Obtuse Cove", "Square Cove", "Obtuse Square Cove", "Square", "Thin", "Oval", "Exaggerated", "Triangle", "Normal Sans", "Obtuse Sans", "Perpendicular Sans", "Flared", "Rounded"},
    {"Very Light", "Light", "Thin", "Book", "Medium", "Demi", "Bold", "Heavy", "Black", "Extra Black"},
    {"Old Style", "Modern", "Even Width", "Extended", "Condensed", "Very Extended", "Very Condensed", "Monospaced"},
    {"None", "Very Low", "Low", "Medium Low", "Medium", "Medium High", "High", "Very High"},
    {"No Variation", "Gradual/Diagonal", "Gradual/Transitional", "Gradual/Vertical", "Gradual/Horizontal", "Rapid/Vertical", "Rapid/Horizontal", "Instant/Vertical", "Instant/Horizontal"},
    {"Straight Arms/Horizontal", "Straight Arms/Wedge", "Straight Arms/Vertical", "Straight Arms/Single Serif", "Straight Arms/Double Serif", "Non-Straight Arms/Horizontal", "Non-Straight Arms/Wedge", "Non-Straight Arms/Vertical", "Non-Straight Arms/Single Serif", "Non-Straight Arms/Double Serif"},
    {"Normal/Contact", "Normal/Weighted", "Normal/Boxed", "Normal/Flattened", "Normal/Rounded", "Normal/Off Center", "Normal/Square", "Oblique/Contact", "Oblique/Weighted", "Oblique/Boxed", "Oblique/Flattened", "Oblique/Rounded", "Oblique/Off Center", "Oblique/Square"},
    {"Standard/Trimmed", "Standard/Pointed", "Standard/Serifed", "High/Trimmed", "High/Pointed", "High/Serifed", "Constant/Trimmed", "Constant/Pointed", "Constant/Serifed", "Low/Trimmed", "Low/Pointed", "Low/Serifed"},
    {"Constant/Small", "Constant/Standard", "Constant/Large", "Ducking/Small", "Ducking/Standard", "Ducking/Large"},
    {"Flat Nib", "Pressure Point", "Engraved", "Ball (Round Cap)", "Brush", "Rough", "Felt Pen/Brush Tip", "Wild Brush - Drips a lot"},
    {"Very Light", "Light", "Thin", "Book", "Medium", "Demi", "Bold", "Heavy", "Black", "Extra Black (Nord)"},
    {"Proportional Spaced", "Monospaced"},
    {"Very Condensed", "Condensed", "Normal", "Expanded", "Very Expanded"},
    {"None", "Very Low", "Low", "Medium Low", "Medium", "Medium High", "High", "Very High"},
    {"Roman Disconnected", "Roman Trailing", "Roman Connected", "Cursive Disconnected", "Cursive Trailing", "Cursive Connected", "Blackletter Disconnected", "Blackletter Trailing", "Blackletter Connected"},
    {"Upright/No Wrapping", "Upright/Some Wrapping", "Upright/More Wrapping", "Upright/Extreme Wrapping", "Oblique/No Wrapping", "Oblique/Some Wrapping", "Oblique/More Wrapping", "Oblique/Extreme Wrapping", "Exaggerated/No Wrapping", "Exaggerated/Some Wrapping", "Exaggerated/More Wrapping", "Exaggerated/Extreme Wrapping"},
    {"None/No loops", "None/Closed loops", "None/Open loops", "Sharp/No loops", "Sharp/Closed loops", "Sharp/Open loops", "Tapered/No loops", "Tapered/Closed loops", "Tapered/Open loops", "Round/No loops", "Round/Closed loops", "Round/Open loops"},
    {"Very Low", "Low", "Medium", "High", "Very High"},
    {"Derivative", "Non-standard Topology", "Non-standard Elements", "Non-standard Aspect", "Initials", "Cartoon", "Picture Stems", "Ornamented", "Text and Background", "Collage", "Montage"},
    {"Very Light", "Light", "Thin", "Book", "Medium", "Demi", "Bold", "Heavy", "Black", "Extra Black (Nord)"},
    {"Super Condensed", "Very Condensed", "Condensed", "Normal", "Expanded", "Very Expanded", "Super Extended", "Monospaced"},
    {"None", "Very Low", "Low", "Medium Low", "Medium", "Medium High", "High", "Very High", "Horizontal Low", "Horizontal Medium", "Horizontal High", "Broken"},
    {"Cove", "Obtuse Cove", "Square Cove", "Obtuse Square Cove", "Square", "Thin", "Oval", "Exaggerated", "Triangle", "Normal Sans", "Obtuse Sans", "Perpendicular Sans", "Flared", "Rounded", "Script"},
    {"None-Standard Solid Fill", "White/No Fill", "Patterned Fill", "Complex Fill", "Shaped Fill", "Drawn/Distressed"},
    {"None", "Inline", "Outline", "Engraved (Multiple Lines)", "Shadow", "Relief", "Backdrop"},
    {"Standard", "Square", "Multiple Segment", "Deco (E,M,S) Waco midlines", "Uneven Weighting", "Diverse Arms", "Diverse Forms", "Lombardic Forms", "Upper Case in Lower Case", "Implied Topology", "Horseshoe E and A", "Cursive", "Blackletter", "Swash Variance"},
    {"Extended Collection", "Litterals", "No Lower Case", "Small Caps"},
    {"Montages", "Pictures", "Shapes", "Scientific", "Music", "Expert", "Patterns", "Boarders", "Icons", "Logos", "Industry specific"},
    {},
    {"Proportional Spaced", "Monospaced"},
    {},
    {"No Width", "Exceptionally Wide", "Super Wide", "Very Wide", "Wide", "Normal", "Narrow", "Very Narrow"},
    {"No Width", "Exceptionally Wide", "Super Wide", "Very Wide", "Wide", "Normal", "Narrow", "Very Narrow"},
    {"No Width", "Exceptionally Wide", "Super Wide", "Very Wide", "Wide", "Normal", "Narrow", "Very Narrow"},
    {"No Width", "Exceptionally Wide", "Super Wide", "Very Wide", "Wide", "Normal", "Narrow", "Very Narrow"},
    {"No Width", "Exceptionally Wide", "Super Wide", "Very Wide", "Wide", "Normal", "Narrow", "Very Narrow"},
  };
  // Callers pass a family from 2 to 5 and a record from 0 to 8 through PanoseValueNameCount. For
  // example, family 3 and record 2 give row 11, which is {"Proportional Spaced", "Monospaced"}.
  return kNames[(family - 2) * 9 + record];
}

// ---- IBM, PCL and VP tables ----

constexpr FAMILY_CLASS kClasses[] = {
    {0, 0, "No Classification"}, {1, 0, "Oldstyle Serifs"}, {2, 0, "Transitional Serifs"},
    {3, 0, "Modern Serifs"}, {4, 0, "Clarendon Serifs"}, {5, 0, "Slab Serifs"}, {7, 0, "Freeform Serifs"},
    {8, 0, "Sans Serif"}, {9, 0, "Ornamentals"}, {10, 0, "Scripts"}, {12, 0, "Symbolic"},
    {1, 1, "IBM Rounded Legibility"}, {1, 2, "Garalde"}, {1, 3, "Venetian"}, {1, 4, "Modified Venetian"},
    {1, 5, "Dutch Modern"}, {1, 6, "Dutch Traditional"}, {1, 7, "Contemporary"}, {1, 8, "Calligraphic"},
    {1, 15, "Miscellaneous"},
    {2, 1, "Direct Line"}, {2, 2, "Script"}, {2, 15, "Miscellaneous"},
    {3, 1, "Italian"}, {3, 2, "Script"}, {3, 15, "Miscellaneous"},
    {4, 1, "Clarendon"}, {4, 2, "Modern"}, {4, 3, "Traditional"}, {4, 4, "Newspaper"}, {4, 5, "Stub Serif"},
    {4, 6, "Monotone"}, {4, 7, "Typewriter"}, {4, 15, "Miscellaneous"},
    {5, 1, "Monotone"}, {5, 2, "Humanist"}, {5, 3, "Geometric"}, {5, 4, "Swiss"}, {5, 5, "Typewriter"},
    {5, 15, "Miscellaneous"},
    {7, 1, "Modern"}, {7, 15, "Miscellaneous"},
    {8, 1, "IBM Neo-grotesque Gothic"}, {8, 2, "Humanist"}, {8, 3, "Low-x Round Geometric"},
    {8, 4, "High-x Round Geometric"}, {8, 5, "Neo-grotesque Gothic"}, {8, 6, "Modified Neo-grotesque Gothic"},
    {8, 9, "Typewriter Gothic"}, {8, 10, "Matrix"}, {8, 15, "Miscellaneous"},
    {9, 1, "Engraver"}, {9, 2, "Black Letter"}, {9, 3, "Decorative"}, {9, 4, "Three Dimensional"},
    {9, 15, "Miscellaneous"},
    {10, 1, "Uncial"}, {10, 2, "Brush Joined"}, {10, 3, "Formal Joined"}, {10, 4, "Monotone Joined"},
    {10, 5, "Calligraphic"}, {10, 6, "Brush Unjoined"}, {10, 7, "Formal Unjoined"}, {10, 8, "Monotone Unjoined"},
    {10, 15, "Miscellaneous"},
    {12, 3, "Mixed Serif"}, {12, 6, "Oldstyle Serif"}, {12, 7, "Neo-grotesque Sans Serif"},
    {12, 15, "Miscellaneous"},
};
// kClasses holds the 11 class records (subclass 0) first, then the subclass records grouped by
// class. The class combo lists only the first block, so its row is a kClasses index.
constexpr int32_t kClassRecords = 11;  // the class records come first

// Each entry is a PCL typeface number, the matching VP number or -1 for none, a Windows family
// index, and the name. Entry 0, "Undefined", has number -1. The combo lists the entries in this
// order, so a row is an index here.
constexpr TYPEFACE kPclFaces[] = {
    {-1, -1, 0, "Undefined"},
    {131, -1, 0, "Advertisrs Naskh"},
    {111, -1, 2, "Akzidenz-Grotesk"},
    {58, -1, 5, "Amelia"},
    {139, -1, 0, "Amerigo"},
    {72, -1, 2, "AntiqueOlive"},
    {95, -1, 2, "AntiqueOlive-Compact"},
    {158, -1, 0, "Arabic News"},
    {39, 33, 1, "Baskerville"},
    {22, -1, 1, "BauerBodoni-Condenced"},
    {87, -1, 5, "BernhardModern"},
    {33, 164, 2, "Blippo"},
    {53, 36, 1, "Bodoni"},
    {21, 80, 1, "Broadway"},
    {32, 41, 4, "BrushScript"},
    {135, -1, 0, "Callisto"},
    {9, -1, 1, "Caslon"},
    {64, -1, 1, "CenturyExpanded"},
    {75, 38, 1, "CenturyOldStyle"},
    {23, 20, 1, "CenturySchoolbk"},
    {136, 9, 0, "Charter"},
    {44, 162, 1, "Clarendon"},
    {29, 10, 5, "CloisterBlack"},
    {46, 161, 1, "Cooper"},
    {19, 8, 1, "Cooper_Black"},
    {20, -1, 4, "Coronet"},
    {3, 102, 3, "Courier"},
    {160, -1, 5, "Devanagari"},
    {61, -1, 4, "DomCasual"},
    {2, 103, 3, "Elite"},
    {106, -1, 0, "Eng_Schrbschrft"},
    {79, -1, 2, "Eurostile"},
    {89, -1, 1, "Excelsior"},
    {107, -1, 4, "Flash"},
    {65, 56, 2, "FranklnGth"},
    {66, 56, 2, "FranklnGthCond"},
    {67, 56, 2, "FranklnGthExCond"},
    {77, 28, 1, "FrizQuadrata_ITC"},
    {14, 62, 2, "Futura"},
    {70, 83, 2, "FuturaBlack"},
    {26, 82, 2, "FuturaCond"},
    {90, -1, 4, "GandoRondeScript"},
    {101, 22, 1, "Garamond"},
    {102, -1, 0, "GarthGraphic"},
    {99, -1, 0, "GenericSans"},
    {98, -1, 0, "GenericSerif"},
    {51, -1, 2, "GillSans"},
    {153, -1, 0, "Gosikku"},
    {108, -1, 0, "Gothic_Outline"},
    {42, 34, 1, "GoudyOldStyle"},
    {159, -1, 1, "Greek Times"},
    {164, -1, 0, "Gyosho"},
    {49, -1, 0, "HP-GL_Drafting"},
    {50, -1, 0, "HP-GL_Spline"},
    {60, -1, 0, "HandelGothic"},
    {4, 2, 2, "Helvetica"},
    {36, 50, 2, "Helvetica-Comp"},
    {12, 59, 2, "Helvetica-Cond"},
    {37, 50, 2, "Helvetica-ExtrComp"},
    {96, 2, 3, "Helvetica-Monospaced"},
    {25, 2, 2, "Helvetica-Outline"},
    {34, 88, 2, "Hobo"},
    {71, 100, 1, "ITC_AmerType"},
    {88, 100, 1, "ITC_AmerTypeCond"},
    {31, 51, 2, "ITC_AvantGarde"},
    {74, -1, 2, "ITC_Bauhaus"},
    {62, 26, 2, "ITC_Benguiat"},
    {94, -1, 0, "ITC_BoltBold"},
    {47, 23, 1, "ITC_Bookman"},
    {105, -1, 1, "ITC_Century"},
    {63, 39, 1, "ITC_Cheltenham"},
    {57, -1, 1, "ITC_Clearface"},
    {76, -1, 2, "ITC_Eras"},
    {30, 32, 1, "ITC_Galliard"},
    {18, 22, 1, "ITC_Garamond"},
    {40, -1, 1, "ITC_GaramondCond"},
    {27, 53, 1, "ITC_Korinna"},
    {78, 24, 1, "ITC_LubalinGraph"},
    {103, -1, 2, "ITC_Ronda"},
    {81, -1, 1, "ITC_SerifGothic"},
    {16, 25, 1, "ITC_Souvenir"},
    {56, -1, 1, "ITC_Tiffany"},
    {43, 29, 1, "ITC_ZapfChancery"},
    {45, 129, 5, "ITC_ZapfDingbats"},
    {156, -1, 0, "Kaisho"},
    {93, -1, 4, "Kaufman"},
    {133, -1, 0, "Koufi"},
    {161, -1, 0, "Krishna"},
    {155, -1, 0, "Kyokasho"},
    {6, 105, 3, "LetterGothic"},
    {0, -1, 3, "LinePrinter"},
    {152, -1, 0, "MaruGosikku"},
    {55, 31, 1, "Melior"},
    {80, -1, 0, "Mincho"},
    {129, -1, 0, "Naskh"},
    {130, -1, 0, "Naskh Hollow"},
    {104, -1, 3, "OCR-A"},
    {110, -1, 3, "OCR-B"},
    {134, 137, 1, "Oberon"},
    {91, 196, 4, "Ondine"},
    {17, 52, 2, "Optima"},
    {10, 104, 3, "Orator"},
    {92, -1, 0, "P.T.Barnum"},
    {15, 21, 1, "Palatino"},
    {59, 35, 4, "ParkAvenue"},
    {38, -1, 2, "Peignot"},
    {140, -1, 0, "PiFont"},
    {1, -1, 3, "Pica"},
    {68, -1, 1, "Plantin"},
    {11, -1, 3, "Presentation"},
    {8, 103, 3, "Prestige"},
    {163, -1, 0, "Raj Raja"},
    {162, -1, 0, "Ranjit"},
    {97, -1, 2, "Revue"},
    {54, -1, 1, "Rockwell"},
    {138, -1, 3, "SansSerfMonospac"},
    {7, 192, 4, "Script"},
    {137, -1, 1, "SerfProportional"},
    {13, 157, 1, "Serifa"},
    {113, -1, 2, "Shannon"},
    {82, -1, 4, "SignetRoundhand"},
    {154, -1, 0, "Socho"},
    {83, -1, 1, "SouvenirGothic"},
    {109, -1, 1, "Stencil"},
    {48, -1, 0, "Stick"},
    {84, -1, 1, "Stymie"},
    {112, -1, 0, "TDLogos"},
    {5, 14, 1, "Times"},
    {41, 87, 1, "TradeGothic"},
    {157, -1, 0, "TraditionArabScr"},
    {69, 30, 1, "TrumpMediaeval"},
    {73, -1, 1, "Uncial"},
    {52, -1, 2, "Univers"},
    {85, -1, 2, "UniversCond"},
    {86, -1, 2, "UniversExtended"},
    {100, -1, 0, "Universal"},
    {24, 11, 1, "University-Roman"},
    {35, 44, 1, "Windsor"},
};

// Mirrors kPclFaces for VP numbers. Here the second value is the matching PCL number, which
// LinkFromVp looks up.
constexpr TYPEFACE kVpFaces[] = {
    {-1, -1, 0, "Undefined"},
    {100, 71, 1, "AmericanTypewriter"},
    {51, 31, 2, "AvantGarde"},
    {26, 62, 1, "Benguiat"},
    {9, 136, 0, "Bitstream Charter"},
    {161, 46, 1, "Bitstream Cooper"},
    {164, 33, 2, "Blippo"},
    {36, 53, 1, "Bodoni"},
    {37, 53, 1, "Bodoni Poster"},
    {23, 47, 1, "Bookman"},
    {80, 21, 1, "Broadway"},
    {41, 32, 4, "Brush Script"},
    {190, -1, 4, "Calligraphia"},
    {38, 75, 1, "CenturyOldStyle"},
    {39, 63, 1, "Cheltenham"},
    {162, 44, 1, "Clarendon"},
    {137, 134, 1, "Classic"},
    {201, 134, 1, "Classic 3-D"},
    {202, 134, 1, "Classic-Outline"},
    {47, 134, 1, "Classic-Shadow"},
    {220, 134, 1, "Classic-Symbols"},
    {10, 29, 5, "Cloister Black"},
    {198, -1, 0, "Computer"},
    {8, 19, 1, "Cooper Black"},
    {102, 3, 2, "Courier"},
    {195, -1, 0, "Elegant Script"},
    {165, -1, 0, "Exotic"},
    {196, 91, 4, "FormalScript"},
    {56, 65, 2, "FranklinGothic"},
    {57, 65, 2, "FranklinGothic-Heavy"},
    {28, 77, 1, "FrizQuadrata"},
    {83, 70, 2, "Futura-Heavy"},
    {82, 26, 2, "Futura-Light"},
    {62, 14, 2, "Futura-Medium"},
    {32, 30, 1, "Galliard"},
    {22, 101, 1, "Garamond"},
    {159, 101, 1, "Garamond-Condensed"},
    {27, -1, 1, "Glypha"},
    {34, 42, 1, "Goudy"},
    {211, -1, 0, "Hebrew"},
    {212, -1, 0, "Hebrew Script"},
    {2, 4, 1, "Swiss"},
    {55, 4, 2, "Swiss-Black"},
    {59, 12, 2, "Swiss-Condensed"},
    {60, 12, 2, "Swiss-Condensed-Black"},
    {58, 12, 2, "Swiss-Condensed-Light"},
    {54, 4, 2, "Swiss-Light"},
    {50, 36, 2, "Swiss-Narrow"},
    {88, 34, 2, "Hobo"},
    {53, 27, 1, "Korinna"},
    {105, 6, 3, "LetterGothic"},
    {24, 78, 2, "LubalinGraph"},
    {101, -1, 1, "Machine"},
    {221, -1, 0, "Math"},
    {31, 55, 1, "Melior"},
    {200, -1, 0, "Modern"},
    {33, 39, 1, "NewBaskerville"},
    {20, 23, 1, "NewCenturySchlbk"},
    {87, 41, 2, "NewsGothic"},
    {191, -1, 0, "Nouveau"},
    {169, -1, 5, "Old English"},
    {52, 17, 2, "Optima"},
    {104, 10, 3, "Orator"},
    {21, 15, 1, "Palatino"},
    {35, 59, 4, "Park Avenue"},
    {103, 8, 3, "PrestigeElite"},
    {199, -1, 0, "Sans-Compressed"},
    {205, -1, 0, "Sans-Contour"},
    {206, -1, 0, "Sans-Initial"},
    {204, -1, 0, "Sans-Outline"},
    {203, -1, 0, "Sans-Shadow"},
    {77, -1, 0, "SanSerif-Shadow"},
    {182, -1, 0, "SC SansSerif"},
    {192, 7, 4, "Script"},
    {157, 13, 1, "Serifa"},
    {194, -1, 0, "Shadow"},
    {130, -1, 5, "Sonata"},
    {25, 16, 1, "Souvenir"},
    {128, -1, 5, "Symbol"},
    {197, -1, 0, "Tall"},
    {14, 5, 1, "Dutch"},
    {30, 69, 1, "TrumpMediaeval"},
    {193, -1, 0, "Twist"},
    {11, 24, 1, "University-Roman"},
    {44, 35, 1, "Windsor"},
    {29, 43, 1, "ZapfChancery"},
    {129, 45, 5, "ZapfDingbats"},
};

// The number a field's text reads as, or false.
bool ReadNumber(const std::string& text, int32_t& value) {
  // Leading and trailing spaces are skipped, and only spaces, not tabs. The rest must parse
  // entirely as a decimal int32. For example, " 12 " gives 12, while "12a", "", "-" and a number
  // beyond the int32 range give false.
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') start++;
  const char* end = text.data() + text.size();
  while (end > text.data() + start && end[-1] == ' ') end--;
  const auto [stop, error] = std::from_chars(text.data() + start, end, value);
  // This requires the parse to succeed, to consume everything up to the trimmed end, and to start
  // from a text that is not empty.
  return error == std::errc() && stop == end && end > text.data() + start;
}

}  // namespace

// ---- PANOSE ----

int32_t PanoseIsFixedPitch(const int32_t digits[10]) {
  // digits[0] is the family kind and digits[3] is the digit named by record 2. Value 9 is
  // "Monospaced" for kinds 2 and 4, and value 3 is "Monospaced" for kinds 3 and 5. So {2, x, x, 9,
  // ...} gives 1 and {2, x, x, 3, ...} gives 0.
  const int32_t kind = digits[0], proportion = digits[3];
  return ((kind == 2 || kind == 4) && proportion == 9) || ((kind == 3 || kind == 5) && proportion == 3) ? 1 : 0;
}

// Only kinds 2 to 5 have named digits. Every other kind, 0 and 1 included, gives 0, which disables
// the record and value lists.
int32_t PanoseDigitNameCount(int32_t family) { return family >= 2 && family <= 5 ? 9 : 0; }

// Record r names digits[r + 1], because digits[0] is the kind itself. The count check also refuses
// unknown kinds, so kDigitNames is indexed only with rows 0 to 3.
const char* PanoseDigitName(int32_t family, int32_t record) {
  if (record < 0 || record >= PanoseDigitNameCount(family)) return "";
  return kDigitNames[family - 2][record];
}

// The record is checked here, before ValueNames indexes its table.
int32_t PanoseValueNameCount(int32_t family, int32_t record) {
  if (record < 0 || record >= PanoseDigitNameCount(family)) return 0;
  return int32_t(ValueNames(family, record).size());
}

const char* PanoseValueName(int32_t family, int32_t record, int32_t value) {
  // Names start at value 2. Values 0 and 1 are the "Any" and "No Fit" rows that FillValues adds
  // itself, so they give "" here.
  const int32_t i = value - 2;
  if (i < 0 || i >= PanoseValueNameCount(family, record)) return "";
  return ValueNames(family, record)[size_t(i)];
}

// Every one of the ten digit fields, at consecutive ids from kFirstDigit, goes to the same
// handler.
BEGIN_MESSAGE_MAP(CTTO_IdentPanose, CTTO_Core)
  ON_CBN_SELCHANGE(CTTO_IdentPanose::kFamily, OnFamilyChosen)
  ON_CBN_SELCHANGE(CTTO_IdentPanose::kRecord, OnRecordChosen)
  ON_CBN_SELCHANGE(CTTO_IdentPanose::kValue, OnValueChosen)
  ON_BN_CLICKED(CTTO_IdentPanose::kAuto, OnAuto)
  ON_EN_CHANGE(CTTO_IdentPanose::kFirstDigit, OnDigitEdited)
  ON_EN_CHANGE(CTTO_IdentPanose::kFirstDigit + 1, OnDigitEdited)
  ON_EN_CHANGE(CTTO_IdentPanose::kFirstDigit + 2, OnDigitEdited)
  ON_EN_CHANGE(CTTO_IdentPanose::kFirstDigit + 3, OnDigitEdited)
  ON_EN_CHANGE(CTTO_IdentPanose::kFirstDigit + 4, OnDigitEdited)
  ON_EN_CHANGE(CTTO_IdentPanose::kFirstDigit + 5, OnDigitEdited)
  ON_EN_CHANGE(CTTO_IdentPanose::kFirstDigit + 6, OnDigitEdited)
  ON_EN_CHANGE(CTTO_IdentPanose::kFirstDigit + 7, OnDigitEdited)
  ON_EN_CHANGE(CTTO_IdentPanose::kFirstDigit + 8, OnDigitEdited)
  ON_EN_CHANGE(CTTO_IdentPanose::kFirstDigit + 9, OnDigitEdited)
END_MESSAGE_MAP()

BOOL CTTO_IdentPanose::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  pictures_.Show();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  // The tooltip text is copied into a std::string before its c_str is passed.
  if (auto* button = Control<CHostControl>(kAuto)) button->SetTooltip(std::string(GetStringText(kStringAutoTip)).c_str());
  // This loads the members and rebuilds the record and value lists. UpdateData(FALSE) then shows
  // the members in the controls.
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_IdentPanose::DoDataExchange(CDataExchange* dx) {
  // While controls are being loaded, filling_ makes the change handlers ignore the EN_CHANGE and
  // CBN_SELCHANGE that the loading raises. On save it stays false.
  filling_ = !dx->m_bSaveAndValidate;
  DDX_CBIndex(dx, kFamily, m_family);
  DDX_CBIndex(dx, kRecord, m_record);
  DDX_CBIndex(dx, kValue, m_value);
  // Each digit is limited to 0 to 20. A refused field is named with its 1-based number, so i = 0
  // reads as "PANOSE number 1".
  for (int32_t i = 0; i < 10; i++)
    DDX_FieldIntNamed(dx, kFirstDigit + i, m_digits[i], 0, 20, FormatString(kStringPanoseDigit, {std::to_string(i + 1)}));
  filling_ = false;
}

void CTTO_IdentPanose::FontToControls() {
  if (m_font == nullptr) return;
  for (int32_t i = 0; i < 10; i++) m_digits[i] = m_font->info.panose[i];
  // The family combo's row is the kind digit itself, so kind 2 selects row 2.
  m_family = m_digits[0];
  Refresh();
}

void CTTO_IdentPanose::ControlsToFont() {
  if (m_font == nullptr) return;
  // The digits are stored as bytes. The fixed-pitch flag is then derived from them, so it follows
  // the kind and digit 3 rather than being kept separately.
  for (int32_t i = 0; i < 10; i++) m_font->info.panose[i] = uint8_t(m_digits[i] & 0xFF);
  m_font->info.is_fixed_pitch = PanoseIsFixedPitch(m_digits);
}

void CTTO_IdentPanose::FillValues() {
  auto* values = Control<CComboBox>(kValue);
  if (values == nullptr) return;
  values->ResetContent();
  const int32_t family = m_digits[0];
  // For a kind without names the value list stays empty.
  if (PanoseDigitNameCount(family) == 0) return;
  // "Any" and "No Fit" fill rows 0 and 1, so every later row equals the digit value it names. Row
  // 2 is value 2.
  values->AddString(std::string(GetStringText(kStringAny)).c_str());
  values->AddString(std::string(GetStringText(kStringNoFit)).c_str());
  for (int32_t v = 0; v < PanoseValueNameCount(family, m_record); v++)
    values->AddString(PanoseValueName(family, m_record, v + 2));
}

void CTTO_IdentPanose::Refresh() {
  // m_family is -1 when the family combo has no selection, and digit 0 is then left as it is.
  if (m_family >= 0) m_digits[0] = m_family;
  const int32_t family = m_digits[0];
  const BOOL named = PanoseDigitNameCount(family) > 0;
  // Emptying and refilling the lists raises selection notifications, and filling_ makes the
  // handlers skip them.
  filling_ = true;
  if (auto* records = Control<CComboBox>(kRecord)) {
    records->ResetContent();
    for (int32_t r = 0; r < PanoseDigitNameCount(family); r++) records->AddString(PanoseDigitName(family, r));
    ::EnableWindow(records->GetSafeHwnd(), named);
  }
  // A rebuild always goes back to the first record. Its value is digits[1], which is why m_value
  // is taken from there below.
  m_record = 0;
  FillValues();
  if (CWnd* values = GetDlgItem(kValue)) ::EnableWindow(values->GetSafeHwnd(), named);
  m_value = named ? m_digits[1] : -1;
  // Before the window exists there are no controls to write. OnInitDialog shows the members
  // itself.
  if (IsCreated()) UpdateData(FALSE);
  filling_ = false;
}

void CTTO_IdentPanose::OnFamilyChosen() {
  if (filling_) return;
  // The chosen row is the new kind, which Refresh copies into digits[0] before it rebuilds both
  // lists.
  if (auto* family = Control<CComboBox>(kFamily)) m_family = family->GetCurSel();
  Refresh();
}

void CTTO_IdentPanose::OnRecordChosen() {
  if (filling_) return;
  auto* records = Control<CComboBox>(kRecord);
  if (records == nullptr || records->GetCurSel() < 0) return;
  m_record = records->GetCurSel();
  filling_ = true;
  FillValues();
  // Record r edits digits[r + 1]. Because value rows equal values, the stored digit is also the
  // row to select.
  m_value = m_digits[m_record + 2 - 1];
  // A stored digit past the list leaves no row selected. For example, kind 3 and record 2 give 4
  // rows, so a digit of 9 shows nothing.
  if (auto* values = Control<CComboBox>(kValue)) values->SetCurSel(m_value < values->GetCount() ? m_value : -1);
  filling_ = false;
}

void CTTO_IdentPanose::OnValueChosen() {
  if (filling_) return;
  auto* values = Control<CComboBox>(kValue);
  // No value is written while no record is chosen.
  if (values == nullptr || values->GetCurSel() < 0 || m_record < 0) return;
  m_value = values->GetCurSel();
  m_digits[m_record + 1] = m_value;
  filling_ = true;
  // The digit's edit field is rewritten under filling_. Otherwise OnDigitEdited would run Refresh,
  // which resets the record to 0 and rebuilds the lists the user is working in.
  if (CWnd* field = GetDlgItem(kFirstDigit + m_record + 1)) field->SetWindowText(std::to_string(m_value).c_str());
  filling_ = false;
}

void CTTO_IdentPanose::OnDigitEdited() {
  if (filling_) return;
  // The typed digits are read as they change; a refused one is named at once.
  if (!ReadShownValues()) return;
  // A typed kind in the first field changes the family shown and rebuilds the lists, which resets
  // the record to 0.
  m_family = m_digits[0];
  Refresh();
}

void CTTO_IdentPanose::OnAuto() {
  if (m_font == nullptr) return;
  // The font is classified at once (Cancel restores it); whether it is
  // modified is the dialog's to decide from its data.
  const int32_t modified = m_font->modified;
  // ComputePanose writes the font's panose bytes directly, so they are read back into the digits
  // below.
  m_font->ComputePanose();
  m_font->modified = modified;
  for (int32_t i = 0; i < 10; i++) m_digits[i] = m_font->info.panose[i];
  m_family = m_digits[0];
  Refresh();
}

// ---- IBM and MS ----

int32_t FamilyClassCount() { return int32_t(std::size(kClasses)); }
// This and the accessors below index their tables in stored order with no range check. Callers
// loop from 0 to the matching Count.
const FAMILY_CLASS& FamilyClassAt(int32_t i) { return kClasses[i]; }
int32_t PclFaceCount() { return int32_t(std::size(kPclFaces)); }
const TYPEFACE& PclFaceAt(int32_t i) { return kPclFaces[i]; }
int32_t VpFaceCount() { return int32_t(std::size(kVpFaces)); }
const TYPEFACE& VpFaceAt(int32_t i) { return kVpFaces[i]; }

// This is a linear search that returns the index of the first entry with the number, or -1. For
// example, 5 finds "Times", and -1 finds entry 0, "Undefined".
int32_t FindPclFace(int32_t number) {
  for (int32_t i = 0; i < PclFaceCount(); i++)
    if (kPclFaces[i].number == number) return i;
  return -1;
}

// This is the same search over kVpFaces. For example, 14 finds "Dutch".
int32_t FindVpFace(int32_t number) {
  for (int32_t i = 0; i < VpFaceCount(); i++)
    if (kVpFaces[i].number == number) return i;
  return -1;
}

BEGIN_MESSAGE_MAP(CTTO_IdentIBM, CTTO_Core)
  ON_CBN_SELCHANGE(CTTO_IdentIBM::kClass, OnClassChosen)
  ON_CBN_SELCHANGE(CTTO_IdentIBM::kSubclass, OnSubclassChosen)
  ON_CBN_SELCHANGE(CTTO_IdentIBM::kPclList, OnPclChosen)
  ON_CBN_SELCHANGE(CTTO_IdentIBM::kVpList, OnVpChosen)
  ON_EN_CHANGE(CTTO_IdentIBM::kPclId, OnPclEdited)
  ON_EN_CHANGE(CTTO_IdentIBM::kVpId, OnVpEdited)
  ON_CBN_SELCHANGE(CTTO_IdentIBM::kMsId, OnMsChosen)
END_MESSAGE_MAP()

BOOL CTTO_IdentIBM::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  // Only the class records are listed, so a class row is a kClasses index below kClassRecords.
  if (auto* classes = Control<CComboBox>(kClass))
    for (int32_t i = 0; i < kClassRecords; i++) classes->AddString(kClasses[i].name);
  // Every face is added in table order, so the rows DDX_CBIndex reads and writes are kPclFaces and
  // kVpFaces indexes.
  if (auto* pcl = Control<CComboBox>(kPclList))
    for (const TYPEFACE& face : kPclFaces) pcl->AddString(face.name);
  if (auto* vp = Control<CComboBox>(kVpList))
    for (const TYPEFACE& face : kVpFaces) vp->AddString(face.name);
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_IdentIBM::DoDataExchange(CDataExchange* dx) {
  filling_ = !dx->m_bSaveAndValidate;
  // The class combo is set by hand and only on load, since OnClassChosen keeps m_class current. A
  // class with no record, such as 6, shows row 0 while m_class keeps its value.
  if (auto* classes = Control<CComboBox>(kClass); classes != nullptr && !dx->m_bSaveAndValidate) {
    int32_t at = 0;
    for (int32_t i = 0; i < kClassRecords; i++)
      if (kClasses[i].family == m_class) at = i;
    classes->SetCurSel(at);
    // The subclass list depends on m_class, so it is rebuilt on every load.
    FillSubclasses();
  }
  DDX_CBIndex(dx, kPclList, m_pclIndex);
  DDX_CBIndex(dx, kVpList, m_vpIndex);
  DDX_CBIndex(dx, kMsId, m_msIndex);
  DDX_Check(dx, kLink, m_link);
  // The identifier fields accept the full int32 range. A typed number need not be in the tables.
  DDX_FieldInt(dx, kPclId, m_pclId, INT32_MIN, INT32_MAX, kStringPclId);
  DDX_FieldInt(dx, kVpId, m_vpId, INT32_MIN, INT32_MAX, kStringVpId);
  filling_ = false;
}

void CTTO_IdentIBM::FillSubclasses() {
  auto* subclasses = Control<CComboBox>(kSubclass);
  if (subclasses == nullptr) return;
  // This is also called from DoDataExchange, where filling_ is already true, so the earlier state
  // is restored rather than cleared.
  const bool was = filling_;
  filling_ = true;
  subclasses->ResetContent();
  // Row 0 is always "No Classification" with item data 0. The rows are tracked by the index
  // AddString returns, so a sorted combo still works.
  subclasses->SetItemData(subclasses->AddString(kClasses[0].name), 0);
  int32_t at = 0;
  for (int32_t i = kClassRecords; i < FamilyClassCount(); i++) {
    if (kClasses[i].family != m_class) continue;
    const int32_t row = subclasses->AddString(kClasses[i].name);
    // Item data holds the subclass number, because a row number does not match it.
    subclasses->SetItemData(row, uintptr_t(kClasses[i].subclass));
    if (kClasses[i].subclass == m_subclass) at = row;
  }
  // The row whose subclass equals m_subclass is selected, or row 0. For example, class 8 with
  // subclass 5 selects "Neo-grotesque Gothic", the sixth row.
  subclasses->SetCurSel(at);
  filling_ = was;
}

void CTTO_IdentIBM::FontToControls() {
  if (m_font == nullptr) return;
  const int32_t family = m_font->ttinfo.os2_s_family_class;
  // The high byte is the class and the low byte the subclass. For example, 0x0805 gives class 8
  // and subclass 5.
  m_class = (family >> 8) & 0xFF;
  m_subclass = family & 0xFF;
  m_pclId = m_font->info.pcl_id;
  m_vpId = m_font->info.vp_id;
  m_pclIndex = FindPclFace(m_pclId);
  m_vpIndex = FindVpFace(m_vpId);
  // Only Windows families 0 to 5 have list rows. Any other value shows no selection.
  m_msIndex = m_font->info.ms_id >= 0 && m_font->info.ms_id <= 5 ? m_font->info.ms_id : -1;
}

void CTTO_IdentIBM::ControlsToFont() {
  if (m_font == nullptr) return;
  // The class and subclass are packed back into one 16-bit value. For example, 8 and 5 give
  // 0x0805.
  m_font->ttinfo.os2_s_family_class = ((m_class << 8) + m_subclass) & 0xFFFF;
  m_font->info.pcl_id = m_pclId;
  m_font->info.vp_id = m_vpId;
  // A Windows family the list does not show stays as stored.
  if (m_msIndex >= 0) m_font->info.ms_id = m_msIndex;
}

void CTTO_IdentIBM::OnClassChosen() {
  if (filling_) return;
  auto* classes = Control<CComboBox>(kClass);
  const int32_t row = classes != nullptr ? classes->GetCurSel() : -1;
  // Only the class rows are accepted.
  if (row < 0 || row >= kClassRecords) return;
  m_class = kClasses[row].family;
  bool has = false;
  for (int32_t i = kClassRecords; i < FamilyClassCount(); i++)
    if (kClasses[i].family == m_class && kClasses[i].subclass == m_subclass) has = true;
  // The subclass number is kept only if the new class has a record for it. For example, going from
  // 8/5 to 9 gives subclass 0, while 8/1 to 9 keeps 1, which is "Engraver".
  if (!has) m_subclass = 0;
  FillSubclasses();
}

void CTTO_IdentIBM::OnSubclassChosen() {
  if (filling_) return;
  auto* subclasses = Control<CComboBox>(kSubclass);
  const int32_t row = subclasses != nullptr ? subclasses->GetCurSel() : -1;
  // The item data set by FillSubclasses gives the subclass number.
  if (row >= 0) m_subclass = int32_t(subclasses->GetItemData(row));
}

void CTTO_IdentIBM::LinkFromPcl() {
  // Linking is done only when the link box is checked and a PCL face is chosen.
  if (!m_link || m_pclIndex < 0) return;
  const TYPEFACE& face = kPclFaces[m_pclIndex];
  const int32_t vp = face.other < 0 ? -1 : FindVpFace(face.other);
  // The VP index and id change only when the linked face differs, so a typed VP id that is not in
  // the table survives a link that also finds none. For example, Times links to VP 14, "Dutch",
  // and sets the Windows family to 1.
  if (vp != m_vpIndex) {
    m_vpIndex = vp;
    m_vpId = vp >= 0 ? kVpFaces[vp].number : 0;
  }
  m_msIndex = face.ms;
}

void CTTO_IdentIBM::LinkFromVp() {
  if (!m_link || m_vpIndex < 0) return;
  const TYPEFACE& face = kVpFaces[m_vpIndex];
  // This mirrors LinkFromPcl. For example, "Dutch" links to PCL 5, "Times".
  const int32_t pcl = face.other < 0 ? -1 : FindPclFace(face.other);
  if (pcl != m_pclIndex) {
    m_pclIndex = pcl;
    m_pclId = pcl >= 0 ? kPclFaces[pcl].number : 0;
  }
  m_msIndex = face.ms;
}

// The lists and the check are read as they change; the number fields are
// read only where their text is a number, so a half-typed one is not
// refused while the user types (a commit refuses it, naming the field).
void CTTO_IdentIBM::OnPclChosen() {
  if (filling_) return;
  // The combo and the check are read directly rather than through UpdateData(TRUE), so the number
  // fields are not validated here.
  m_pclIndex = Control<CComboBox>(kPclList)->GetCurSel();
  m_link = Control<CButton>(kLink)->GetCheck();
  LinkFromPcl();
  // The id follows the chosen entry. Row 0 gives -1, and no selection gives 0.
  m_pclId = m_pclIndex >= 0 ? kPclFaces[m_pclIndex].number : 0;
  // Every member is shown again under filling_, so the rewritten fields do not start their own
  // handlers.
  UpdateData(FALSE);
}

void CTTO_IdentIBM::OnVpChosen() {
  if (filling_) return;
  m_vpIndex = Control<CComboBox>(kVpList)->GetCurSel();
  m_link = Control<CButton>(kLink)->GetCheck();
  LinkFromVp();
  m_vpId = m_vpIndex >= 0 ? kVpFaces[m_vpIndex].number : 0;
  UpdateData(FALSE);
}

void CTTO_IdentIBM::OnPclEdited() {
  if (filling_) return;
  int32_t number = 0;
  // This returns while the text is not a whole number, such as an empty field or a lone "-".
  if (!ReadNumber(GetDlgItem(kPclId)->GetWindowText(), number)) return;
  m_pclId = number;
  m_link = Control<CButton>(kLink)->GetCheck();
  const int32_t index = FindPclFace(number);
  // When the number maps to the same entry, the id is taken and nothing is rewritten, so the field
  // being typed keeps its text. A number that is not in the table maps to -1 and clears the list
  // selection without linking.
  if (index == m_pclIndex) return;
  m_pclIndex = index;
  LinkFromPcl();
  UpdateData(FALSE);
}

void CTTO_IdentIBM::OnVpEdited() {
  if (filling_) return;
  int32_t number = 0;
  // This is the same as OnPclEdited, for the VP field and table.
  if (!ReadNumber(GetDlgItem(kVpId)->GetWindowText(), number)) return;
  m_vpId = number;
  m_link = Control<CButton>(kLink)->GetCheck();
  const int32_t index = FindVpFace(number);
  if (index == m_vpIndex) return;
  m_vpIndex = index;
  LinkFromVp();
  UpdateData(FALSE);
}

void CTTO_IdentIBM::OnMsChosen() {
  if (filling_) return;
  // The row is the Windows family value itself, as in FontToControls.
  m_msIndex = Control<CComboBox>(kMsId)->GetCurSel();
}

// ---- Licence ----

BEGIN_MESSAGE_MAP(CTTO_License, CTTO_Core)
  ON_BN_CLICKED(CTTO_License::kOpen, OnOpen)
END_MESSAGE_MAP()

BOOL CTTO_License::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  pictures_.Show();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  if (auto* button = Control<CHostControl>(kOpen))
    button->SetTooltip(std::string(GetStringText(kStringOpenLicenseTip)).c_str());
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_License::DoDataExchange(CDataExchange* dx) {
  // The licence page has no change handlers, so its members move only through UpdateData.
  DDX_Text(dx, kText, m_text);
  DDX_Text(dx, kUrl, m_url);
}

void CTTO_License::FontToControls() {
  if (m_font == nullptr) return;
  m_text = FieldTextOf(m_font->info.license);
  m_url = FieldTextOf(m_font->info.license_url);
}

void CTTO_License::ControlsToFont() {
  if (m_font == nullptr) return;
  // An empty licence text is stored as no string at all.
  StrAssign(&m_font->info.license, m_text.empty() ? nullptr : m_text.c_str());
  StoreFieldText(&m_font->info.license_url, m_url);
}

void CTTO_License::OnOpen() {
  // The controls are read first, so the link opened is the URL as typed, not the one last stored.
  UpdateData(TRUE);
  OpenLink(this, m_url);
}

// ---- Embedding ----

int32_t EmbeddingLevelOf(int32_t fsType) {
  // This maps OS/2 fsType bits to a level row: 0 for preview and print (0x04), 1 for editable
  // (0x08), 2 for installable (no low-byte bits), and 3 for restricted (0x02). Later tests win, so
  // 0x000C gives 1 and 0x0006 gives 0. A low byte with none of these bits, such as 0x01, gives 0.
  int32_t level = 0;
  if ((fsType & 0xFF) == 0) level = 2;
  if (fsType & 0x02) level = 3;
  if (fsType & 0x04) level = 0;
  if (fsType & 0x08) level = 1;
  return level;
}

// This is the inverse of EmbeddingLevelOf. Any row other than 1 to 3, -1 included, gives 4, the
// preview-and-print bit.
int32_t FsTypeOfLevel(int32_t level) {
  switch (level) {
    case 1: return 8;
    case 2: return 0;
    case 3: return 2;
    default: return 4;
  }
}

void CTTO_Embedding::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kLevel, m_level);
  DDX_Check(dx, kSubsetting, m_subsetting);
  DDX_Check(dx, kBitmapOnly, m_bitmapOnly);
  DDX_Check(dx, kDefault, m_default);
}

void CTTO_Embedding::FontToControls() {
  if (m_font == nullptr) return;
  const int32_t fsType = m_font->ttinfo.os2_fs_type;
  m_level = EmbeddingLevelOf(fsType);
  // The check means subsetting is allowed, so it is the inverse of the 0x0100 no-subsetting bit.
  // The bitmap box follows 0x0200 directly.
  m_subsetting = (fsType & 0x0100) ? 0 : 1;
  m_bitmapOnly = (fsType & 0x0200) ? 1 : 0;
}

void CTTO_Embedding::ControlsToFont() {
  if (m_font == nullptr) return;
  const int32_t level = FsTypeOfLevel(m_level);
  // The level is also stored as the global default for new fonts when that box is checked.
  if (m_default) {
    // The rights of new fonts: an explicit choice, which Cancel takes back.
    const int32_t before = GlobalOptions().EmbeddingType;
    // The earlier default is captured by value and restored if the parent dialog is cancelled.
    // Under any other parent the change is not taken back.
    if (auto* dialog = dynamic_cast<CTrueTypeDlg*>(GetParent()))
      dialog->RestoreOnCancel([before] { GlobalOptions().EmbeddingType = before; });
    GlobalOptions().EmbeddingType = level;
  }
  // fsType is rebuilt from the level and the two checks alone. For example, level 1 with
  // subsetting off gives 0x0108. Bits outside these are not kept.
  m_font->ttinfo.os2_fs_type = level | (m_subsetting ? 0 : 0x0100) | (m_bitmapOnly ? 0x0200 : 0);
}

// The page's pictures are registered here. OnInitDialog then shows them.
CTTO_IdentPanose::CTTO_IdentPanose(CWnd* parent) : CTTO_Core(kTemplate, parent) { pictures_.Use(*this, {{1595, 476}}); }

// This is the same as for the PANOSE page. CTTO_License::OnInitDialog shows the registered
// pictures.
CTTO_License::CTTO_License(CWnd* parent) : CTTO_Core(kTemplate, parent) { pictures_.Use(*this, {{1676, 524}}); }
