// Install names, name shortening and the glyph-move notifier.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "files/generate.h"
#include "files/generation_helpers.h"
#include "model/base/strings.h"
#include "model/font/font.h"

// Each case gives a name, a limit n and the expected result: a name within n comes back unchanged,
// spaces are dropped first ("Orland Sans" at 10 gives "OrlandSans"), and a plain run such as
// ABCDEFGHIJ at 5 is cut to its first five letters.
TEST(GenerationHelpers, ShortenName) {
  struct Case {
    const char* name;
    int32_t n;
    const char* expected;
  };
  const Case cases[] = {
      {"Orland Sans", 27, "Orland Sans"},
      {"Orland Sans Extra Bold Condensed Italic", 27, "OrlandSaExtrBoldCondItal"},
      {"OrlandSansMM", 7, "OrlaSMM"},
      {"ABCDEFGHIJ", 5, "ABCDE"},
      {"abcdefghijklmnop", 6, "abcdef"},
      {"Orland Sans", 10, "OrlandSans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShortenName(c.name, c.n), c.expected);
  }
}

// The install name is the first set name of menu, family, preferred family and font name,
// "Untitled" when none is set.
TEST(GenerationHelpers, InstallName) {
  struct Case {
    const char* menu;
    const char* family;
    const char* preferred;
    const char* fontName;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "Untitled"},
      {"Menu", "Family", "Preferred", "PS-Name", "Menu"},
      {nullptr, "Family", "Preferred", "PS-Name", "Family"},
      {nullptr, nullptr, "Preferred", "PS-Name", "Preferred"},
      {nullptr, nullptr, nullptr, "PS-Name", "PS-Name"},
      {"Orland Sans Extra Bold Condensed Italic", nullptr, nullptr, nullptr, "OrlandSaExtrBoldCondItal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    FONT font;
    StrAssign(&font.info.menu_name, c.menu);
    StrAssign(&font.info.family_name, c.family);
    StrAssign(&font.info.pref_family_name, c.preferred);
    StrAssign(&font.info.font_name, c.fontName);
    const std::string name = MakeInstallName(font);
    EXPECT_EQ(name, c.expected);
    // The long menu name comes out as ShortenName's result at 27, so 27 is the install name's
    // limit.
    EXPECT_LE(name.size(), 27u);
  }
}

namespace {
// Keeps every GlyphsMoved pair in call order.
struct RECORDING_HOST : GENERATE_HOST {
  std::vector<std::pair<int32_t, int32_t>> moves;
  void GlyphsMoved(int32_t first, int32_t second) override { moves.push_back({first, second}); }
};
}  // namespace

// Only the move of glyph 4 to 1 may reach the host; the removal event must pass unheard.
TEST(GenerationHelpers, MoveNotifierPassesMovesOnly) {
  RECORDING_HOST host;
  GENERATE_HOST* before = SetGenerateHost(&host);
  FONT font;
  font.observer = FontMoveNotifier;
  font.NotifyGlyphMoved(4, 1);
  int32_t removed = 3;
  FontMoveNotifier(FONT_EVENT_REMOVED, &font, intptr_t(&removed));
  // Restored before the assertions, since a failed ASSERT returns early and would leave the global
  // host pointing at this local.
  SetGenerateHost(before);
  ASSERT_EQ(host.moves.size(), 1u);
  EXPECT_EQ(host.moves[0], std::make_pair(4, 1));
}
