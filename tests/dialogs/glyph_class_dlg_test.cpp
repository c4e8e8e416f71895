// Glyph Classes, driven headless: which classes hold the glyph, moving
// them between the lists, and the class definitions OK leaves.
#include "dialogs/glyph_class_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/host/modal_script.h"
#include "tests/support_host/host_harness.h"

namespace {

class GlyphClasses : public host_test::HostTest {
 protected:
  void SetUp() override {
    host_test::HostTest::SetUp();
    for (const char* name : {"a", "C"}) {
      GLYPH* g = new GLYPH(1);
      g->SetName(name, 0);
      font.glyphs->Append(&g, 1);
    }
    for (const char* text : {"lc: a b c", "uc: A B", "sc: a.sc b.sc"}) {
      char* copy = StrDup(text);
      font.classes.Append(&copy, 1);
    }
  }
  // Runs the dialog on the glyph with those clicks and button.
  void Run(int32_t glyph, std::vector<std::pair<int32_t, std::string>> values, int32_t button = IDOK) {
    CGlyphClassDlg dialog;
    dialog.font = &font;
    dialog.glyph = glyph;
    host_test::AnswerDialog(IDD_GLYPH_CLASSES, button, std::move(values));
    dialog.DoModal();
  }
  std::vector<std::string> Classes() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < font.classes.count; ++i) out.emplace_back(font.classes.data[i]);
    return out;
  }
  FONT font{1};
};

TEST(GlyphClassMembers, OnlyWholeMembersAfterTheColonCount) {
  struct Case {
    const char* definition;
    const char* name;
    size_t at;
  };
  const Case cases[] = {
      {"lc: a b c", "a", 4},         {"sc: a.sc b.sc", "a", std::string::npos},
      {"a: b c", "a", std::string::npos}, {"x:a'b", "b", 4},
      {"x: no colon member", "colon", 6}, {"none", "none", std::string::npos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    EXPECT_EQ(c.at, FindClassMember(c.definition, c.name));
  }
}

TEST_F(GlyphClasses, OkCutsOrAddsTheNameAndCancelChangesNothing) {
  // a leaves lc: both blanks around it stay.
  Run(0, {{IDC_CLASSES_CURRENT, "lc"}, {IDC_CLASSES_REMOVE, "1"}});
  EXPECT_EQ((std::vector<std::string>{"lc:  b c", "uc: A B", "sc: a.sc b.sc"}), Classes());
  // C joins uc at its end.
  Run(1, {{IDC_CLASSES_AVAILABLE, "uc"}, {IDC_CLASSES_ADD, "1"}});
  EXPECT_EQ((std::vector<std::string>{"lc:  b c", "uc: A B C", "sc: a.sc b.sc"}), Classes());
  // Reset then Cancel: nothing; Reset then OK: C is in no class.
  Run(1, {{IDC_CLASSES_RESET, "1"}}, IDCANCEL);
  EXPECT_EQ("uc: A B C", Classes()[1]);
  Run(1, {{IDC_CLASSES_RESET, "1"}});
  EXPECT_EQ("uc: A B ", Classes()[1]);
  EXPECT_NE(0, font.modified);
}

}  // namespace
