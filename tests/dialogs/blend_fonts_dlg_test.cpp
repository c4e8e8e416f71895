// Blend Fonts, driven headless over a main window that answers for four
// open fonts: the second font chosen by the longest common start of the
// names, the destination rows, the layout of both modes, the remembered
// names cleared by another first font, and the new font a build makes.
#include "dialogs/blend_fonts_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support_host/host_harness.h"

namespace {

// The wparam that FontsMain answers with the number of fonts when it receives QVFRAME_QUERY.
constexpr WPARAM kQueryFontCount = 7;

// Main window that answers the dialog's font queries from its fonts list, with current as the
// current font's index.
class FontsMain : public CWnd {
 public:
  std::vector<FONT*> fonts;
  int32_t current = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVFRAME_QUERY && wparam == kQueryFontCount) return LRESULT(fonts.size());
    // An index past the list answers 0, i.e. no font.
    if (message == QVFONT_GET) return wparam < fonts.size() ? LRESULT(fonts[wparam]) : 0;
    if (message == QVFONT_GETCURRENTINDEX) return current;
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

class SteppedBlend : public CBlendFontsDlg {
 public:
  std::function<void(SteppedBlend&)> steps;
  bool Shown(int32_t id) { return (GetWindowStyle(GetDlgItem(id)->GetSafeHwnd()) & WS_VISIBLE) != 0; }
  bool Enabled(int32_t id) { return IsWindowEnabled(GetDlgItem(id)->GetSafeHwnd()); }
  std::vector<std::string> Entries(int32_t id) {
    std::vector<std::string> out;
    auto* list = Control<CListBox>(id);
    for (int32_t i = 0; i < list->GetCount(); i++) {
      std::string t;
      list->GetText(i, &t);
      out.push_back(t);
    }
    return out;
  }
  // Returns an empty string when nothing is selected.
  std::string Chosen(int32_t id) {
    auto* list = Control<CListBox>(id);
    std::string t;
    if (list->GetCurSel() >= 0) list->GetText(list->GetCurSel(), &t);
    return t;
  }
  // Selects the entry whose text matches exactly and then sends LBN_SELCHANGE, so the dialog
  // handles the choice as if it came from the list.
  void Select(int32_t id, const char* text) {
    auto* list = Control<CListBox>(id);
    list->SetCurSel(list->FindStringExact(-1, text));
    ::SendMessage(GetSafeHwnd(), WM_COMMAND, WPARAM((LBN_SELCHANGE << 16) | uint32_t(id)),
                  LPARAM(GetDlgItem(id)->GetSafeHwnd()));
  }
  void Click(int32_t id) { Control<CButton>(id)->Click(); }

 protected:
  BOOL OnInitDialog() override {
    BOOL r = CBlendFontsDlg::OnInitDialog();
    if (steps) steps(*this);
    return r;
  }
};

class BlendFontsDialog : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The order fixes the indices checked later: Sans 0, Serif Bold 1, Sans Bold 2, Serif 3,
    // Masters 4.
    for (const char* name : {"Sans", "Serif Bold", "Sans Bold", "Serif"}) {
      owned.push_back(measure_test::MakeFont(1));
      StrAssign(&owned.back()->info.font_name, name);
      main.fonts.push_back(owned.back().get());
    }
    // A font of two masters is never a destination.
    owned.push_back(measure_test::MakeFont(2));
    StrAssign(&owned.back()->info.font_name, "Masters");
    main.fonts.push_back(owned.back().get());
    host_test::CreateShown(main, RECT{0, 0, 100, 100});
    SetMainWindow(main.GetSafeHwnd());
    // These are static settings kept between dialogs, so every test starts them from the same
    // values.
    CBlendFontsDlg::mode = 0;
    CBlendFontsDlg::remember = 0;
    CBlendFontsDlg::uniform = 1;
  }
  void TearDown() override {
    SetMainWindow(nullptr);
    main.DestroyWindow();
    ClearModalRequests();
    HostTest::TearDown();
  }
  std::vector<std::unique_ptr<FONT>> owned;
  FontsMain main;
};

TEST_F(BlendFontsDialog, ListsAndLayoutOfBothModes) {
  SteppedBlend dialog;
  std::vector<std::string> destinations;
  std::string second;
  bool selectedScope = true, axisShown = true, destinationShown = false, vertical = true;
  bool blendAxisShown = false, blendDestinationShown = true, mmAmount = true;
  // The readings are taken in blend mode, then again after switching to the masters mode; the
  // dialog is switched back to blend before OK.
  dialog.steps = [&](SteppedBlend& d) {
    second = d.Chosen(CBlendFontsDlg::kSecond);
    destinations = d.Entries(CBlendFontsDlg::kDestination);
    selectedScope = d.Enabled(CBlendFontsDlg::kScopeSelected);
    axisShown = d.Shown(CBlendFontsDlg::kAxis);
    destinationShown = d.Shown(CBlendFontsDlg::kDestination);
    vertical = d.Enabled(CBlendFontsDlg::kVertical);
    d.Select(CBlendFontsDlg::kDestination, "Serif");
    d.Click(CBlendFontsDlg::kModeMasters);
    blendAxisShown = d.Shown(CBlendFontsDlg::kAxis);
    blendDestinationShown = d.Shown(CBlendFontsDlg::kDestination);
    mmAmount = d.Enabled(CBlendFontsDlg::kAmount);
    d.Click(CBlendFontsDlg::kModeBlend);
  };
  host_test::AnswerDialog(CBlendFontsDlg::kTemplate, IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // "Sans Bold" shares the longest start with the current font "Sans".
  EXPECT_EQ(second, "Sans Bold");
  // The destinations leave out the first and second fonts and the two-master font, and list "New
  // font" first.
  EXPECT_EQ(destinations, (std::vector<std::string>{"New font", "Serif Bold", "Serif"}));
  EXPECT_FALSE(selectedScope);
  EXPECT_FALSE(axisShown);
  EXPECT_TRUE(destinationShown);
  EXPECT_FALSE(vertical);
  EXPECT_TRUE(blendAxisShown);
  EXPECT_FALSE(blendDestinationShown);
  EXPECT_FALSE(mmAmount);
  EXPECT_EQ(dialog.firstIndex, 0);
  EXPECT_EQ(dialog.secondIndex, 2);
  // destinationIndex is "Serif"'s index in the main window's font list, 3, not its row in the
  // destination list.
  EXPECT_EQ(dialog.destinationIndex, 3);
  EXPECT_EQ(CBlendFontsDlg::rememberedDestination, "Serif");
}

TEST_F(BlendFontsDialog, AnotherFirstFontClearsTheRememberedNames) {
  // With remember set, the three remembered names are chosen when the dialog opens, as the checks
  // below confirm.
  CBlendFontsDlg::remember = 1;
  CBlendFontsDlg::rememberedFirst = "Serif";
  CBlendFontsDlg::rememberedSecond = "Sans";
  CBlendFontsDlg::rememberedDestination = "Sans Bold";
  SteppedBlend dialog;
  std::string first, second, destination;
  dialog.steps = [&](SteppedBlend& d) {
    first = d.Chosen(CBlendFontsDlg::kFirst);
    second = d.Chosen(CBlendFontsDlg::kSecond);
    destination = d.Chosen(CBlendFontsDlg::kDestination);
    // Choosing a different first font clears the remembered second font and destination.
    d.Select(CBlendFontsDlg::kFirst, "Serif Bold");
  };
  host_test::AnswerDialog(CBlendFontsDlg::kTemplate, IDCANCEL);
  dialog.DoModal();
  EXPECT_EQ(first, "Serif");
  EXPECT_EQ(second, "Sans");
  EXPECT_EQ(destination, "Sans Bold");
  EXPECT_TRUE(CBlendFontsDlg::rememberedSecond.empty());
  EXPECT_TRUE(CBlendFontsDlg::rememberedDestination.empty());
}

TEST_F(BlendFontsDialog, TheNewFontOfABuild) {
  struct Case {
    const char* family;
    bool twoMasters;
    const char* fontName;
    const char* familyName;
    int32_t masters;
  } cases[] = {
      {"Sans", true, "SansMM", "SansMM", 2},
      {"My Sans", true, "MySansMM", "My SansMM", 2},
      {nullptr, true, "UntitledMM", "UntitledMM", 2},
      {"Sans", false, "Untitled", "Untitled", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fontName);
    // The second argument is the units per em, which the check below requires the new font to
    // keep.
    auto first = measure_test::MakeFont(1, 2048);
    StrAssign(&first->info.family_name, c.family);
    auto made = CBlendFontsDlg::MakeTarget(*first, c.twoMasters, "Width");
    EXPECT_STREQ(made->info.font_name, c.fontName);
    EXPECT_STREQ(made->info.family_name, c.familyName);
    EXPECT_EQ(made->design_space->master_count, c.masters);
    EXPECT_EQ(made->info.upm, 2048);
    if (c.twoMasters) EXPECT_STREQ(made->design_space->axes[0]->name, "Width");
  }
}

}  // namespace
