// Default feature texts from glyph names (see default_features.h).
#include "model/layout/default_features.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "model/font/font.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_object.h"

namespace {

// Only the names the font has go into @UPPERCASE, in this order.
const char* const kCapitals[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z", "AE", "Lslash", "Oslash", "OE", "Eth", "Thorn", "Aacute", "Acircumflex", "Adieresis",
    "Agrave", "Aring", "Atilde", "Ccedilla", "Eacute", "Ecircumflex", "Edieresis", "Egrave", "Iacute",
    "Icircumflex", "Idieresis", "Igrave", "Ntilde", "Oacute", "Ocircumflex", "Odieresis", "Ograve", "Otilde",
    "Scaron", "Uacute", "Ucircumflex", "Udieresis", "Ugrave", "Yacute", "Ydieresis", "Zcaron", "Abreve", "Amacron",
    "Aogonek", "Cacute", "Ccaron", "Dcaron", "Dcroat", "Ecaron", "Edotaccent", "Emacron", "Eogonek", "Gbreve",
    "Gcommaaccent", "Imacron", "Iogonek", "Kcommaaccent", "Lacute", "Lcaron", "Lcommaaccent", "Nacute", "Ncaron",
    "Ncommaaccent", "Ohungarumlaut", "Omacron", "Racute", "Rcaron", "Rcommaaccent", "Sacute", "Scedilla",
    "Scommaaccent", "Tcaron", "Tcommaaccent", "Uhungarumlaut", "Umacron", "Uogonek", "Uring", "Zacute",
    "Zdotaccent", "uniF6AE", "uniF6AF", "uniF6B0", "uniF6B1", "uniF6B2", "uniF6B3", "uniF6B6", "uniF6B7",
    "uniF6B8", "uniF6B9", "uniF6BA", "uniF6BB", "uniF6BC", "uniF6BD", "uniF633", "uni021A"};

// A rule is added to frac only when all its glyphs exist; a nullptr glyph counts as present, so
// {zero, percent} needs just those two.
struct FRACTION {
  const char* glyphs[3];
  const char* rule;
};

const FRACTION kFractions[] = {
    {{"zero", "perthousand", nullptr}, " sub zero' @SLASH' zero' zero' by perthousand;\n"},
    {{"zero", "percent", nullptr}, " sub zero' @SLASH' zero' by percent;\n"},
    {{"one", "four", "onequarter"}, " sub one' @SLASH' four' by onequarter;\n"},
    {{"one", "two", "onehalf"}, " sub one' @SLASH' two' by onehalf;\n"},
    {{"three", "four", "threequarters"}, " sub three' @SLASH' four' by threequarters;\n"},
    {{"one", "three", "onethird"}, " sub one' @SLASH' three' by onethird;\n"},
    {{"two", "three", "twothirds"}, " sub two' @SLASH' three' by twothirds;\n"},
    {{"one", "eight", "oneeighth"}, " sub one' @SLASH' eight' by oneeighth;\n"},
    {{"three", "eight", "threeeighths"}, " sub three' @SLASH' eight' by threeeighths;\n"},
    {{"five", "eight", "fiveeighths"}, " sub five' @SLASH' eight' by fiveeighths;\n"},
    {{"seven", "eight", "seveneighths"}, " sub seven' @SLASH' eight' by seveneighths;\n"},
};

void AddText(OT_DATA* layout, const char* tag, const std::string& text) {
  OT_FEATURE_INFO* info = new OT_FEATURE_INFO(tag, text.c_str());
  layout->feature_texts.Append(&info, 1);
}

}  // namespace

// Answers the number of feature texts, or 0 without a font or when texts already exist. A layout
// is made if missing. If no text is added, the layout is deleted, even one that existed before the
// call.
int32_t BuildDefaultFeatures(FONT* font) {
  if (font == nullptr || (font->layout != nullptr && font->layout->feature_texts.count > 0)) return 0;
  if (font->layout == nullptr) font->layout = new OT_DATA();
  OT_DATA* layout = font->layout;
  auto exists = [font](const char* name) {
    // A glyph exists when FindGlyph succeeds and gives an index of 0 or more.
    int32_t index = -1;
    return font->FindGlyph(name, &index) != 0 && index >= 0;
  };
  // nullptr names are skipped, so they never make the check fail.
  auto all = [&exists](std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (name != nullptr && !exists(name)) return false;
    return true;
  };

  // Capital spacing.
  std::string capitals;
  for (const char* name : kCapitals)
    if (exists(name)) capitals += std::string(name) + " ";
  if (!capitals.empty())
    AddText(layout, "cpsp", "@UPPERCASE = [" + capitals + "];\nfeature cpsp {\n pos @UPPERCASE <7 0 14 0>;\n} cpsp;\n");

  // Fractions.
  std::string slashes;
  // The slash glyphs present, joined by spaces, form @SLASH. frac needs at least one slash and one
  // fraction glyph, and then takes only the rules whose glyphs all exist.
  for (const char* name : {"slash", "fraction", "uni2215"})
    if (exists(name)) slashes += (slashes.empty() ? "" : " ") + std::string(name);
  bool anyFraction = false;
  for (const char* name : {"perthousand", "percent", "onequarter", "onehalf", "threequarters", "onethird",
                           "twothirds", "oneeighth", "threeeighths", "fiveeighths", "seveneighths"})
    anyFraction = anyFraction || exists(name);
  if (!slashes.empty() && anyFraction) {
    std::string rules;
    for (const FRACTION& f : kFractions)
      if (all({f.glyphs[0], f.glyphs[1], f.glyphs[2]})) rules += f.rule;
    if (!rules.empty()) AddText(layout, "frac", "@SLASH = [" + slashes + "];\nfeature frac {\n" + rules + "} frac;\n");
  }

  // Ligatures.
  std::string others;
  // Rules are added longest first (ffl before ff and fl), so the longer ligatures come first in
  // the text.
  if (all({"f", "l", "ffl"})) others += " sub f f l by ffl;\n";
  if (all({"f", "ff"})) others += " sub f f by ff;\n";
  if (all({"f", "l", "fl"})) others += " sub f l by fl;\n";
  const bool fiGroup = all({"f", "i"}) && (exists("fi") || exists("ffi"));
  std::string liga;
  if (fiGroup) {
    std::string fi;
    if (all({"f", "i", "ffi"})) fi += " sub f f i by ffi;\n";
    if (all({"f", "i", "fi"})) fi += " sub f i by fi;\n";
    // With fi rules and other ligatures, the others go into lookup NOFI. Language TRK excludes the
    // default rules, so it gets NOFI again but not the fi or ffi rules. Without other ligatures,
    // TRK gets no rules.
    if (!others.empty())
      liga = "feature liga {\n" + fi + " lookup NOFI {\n" + others +
             " } NOFI;\n language TRK exclude_dflt;\n lookup NOFI;\n} liga;\n";
    else
      liga = "feature liga {\n" + fi + " language TRK exclude_dflt;\n} liga;\n";
  } else if (!others.empty()) {
    liga = "feature liga {\n" + others + "} liga;\n";
  }
  if (!liga.empty()) AddText(layout, "liga", liga);

  // Ordinals.
  if (exists("ordfeminine") || exists("ordmasculine")) {
    std::string figures;
    for (const char* name : {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "zero"})
      if (exists(name)) figures += std::string(name) + " ";
    if (!figures.empty()) {
      std::string rules;
      // A or o after a figure, optionally with a period in between, becomes the ordinal glyph. The
      // rules name a and o without checking that they exist.
      if (exists("ordfeminine")) rules += " sub @FIGURES a' by ordfeminine;\n";
      if (exists("ordmasculine")) rules += " sub @FIGURES o' by ordmasculine;\n";
      if (all({"ordfeminine", "period"})) rules += " sub @FIGURES period a' by ordfeminine;\n";
      if (all({"ordmasculine", "period"})) rules += " sub @FIGURES period o' by ordmasculine;\n";
      if (!rules.empty())
        AddText(layout, "ordn", "@FIGURES = [" + figures + "];\nfeature ordn {\n" + rules + "} ordn;\n");
    }
  }

  // When texts were added, their count is the answer.
  if (layout->feature_texts.count > 0) return layout->feature_texts.count;
  delete font->layout;
  font->layout = nullptr;
  return 0;
}
