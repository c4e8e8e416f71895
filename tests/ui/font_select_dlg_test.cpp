// The font choosing dialogs headless: which open fonts the list offers and
// under which names, what OK answers (with an empty list, a double click,
// the switches), the class-copy narrowing, and the suitcase tree's rows
// and answers (a family row gives its first font).
#include "ui/font_select_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "platform/host/tree_view.h"
#include "tests/support_host/host_harness.h"

namespace {

class FontsMain : public CWnd {
 public:
  std::vector<FONT*> fonts;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVFRAME_QUERY && wparam == 7) return LRESULT(fonts.size());
    if (message == QVFONT_GET) return wparam < fonts.size() ? LRESULT(fonts[wparam]) : 0;
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

// A dialog that runs `steps` once it is set up.
template <class Base>
class Stepped : public Base {
 public:
  using Base::Base;
  std::function<void(Stepped&)> steps;
  std::vector<std::string> rows;  // the list as it was shown

 protected:
  BOOL OnInitDialog() override {
    BOOL r = Base::OnInitDialog();
    if (auto* list = this->template Control<CListBox>(CFontSelectDlg::kList))
      for (int32_t i = 0; i < list->GetCount(); i++) {
        std::string t;
        list->GetText(i, &t);
        rows.push_back(t);
      }
    if (steps) steps(*this);
    return r;
  }
};

class FontSelect : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    for (int i = 0; i < 4; i++) fonts.push_back(std::make_unique<FONT>());
    StrAssign(&fonts[0]->info.font_name, "Zeta");
    StrAssign(&fonts[1]->info.full_name, "Alpha Full");
    StrAssign(&fonts[1]->info.family_name, "Not this");
    StrAssign(&fonts[2]->info.family_name, "Beta");  // the only one with classes
    char* text = nullptr;
    StrAssign(&text, "_A: A");
    fonts[2]->classes.Append(&text, 1);
    for (auto& f : fonts) main.fonts.push_back(f.get());  // fonts[3] has no name
    host_test::CreateShown(main, RECT{0, 0, 100, 100});
    SetMainWindow(main.GetSafeHwnd());
    CFontSelectDlg::RunSetting() = 0;
  }
  void TearDown() override {
    SetMainWindow(nullptr);
    main.DestroyWindow();
    ClearModalRequests();
    ClearModalAnswers();
    HostTest::TearDown();
  }
  std::vector<std::unique_ptr<FONT>> fonts;
  FontsMain main;
};

TEST_F(FontSelect, ListsOtherFontsByNameAndAnswersTheChosenIndex) {
  struct Case {
    const char* name;
    const FONT* excluded;
    std::string pick;  // the row answered, empty: none
    std::vector<std::string> rows;
    int32_t chosen;
  } cases[] = {
      {"all fonts, sorted", nullptr, "Alpha Full",
       {"<problem with this font>", "Alpha Full", "Beta", "Zeta"}, 1},
      {"the nameless one", nullptr, "<problem with this font>",
       {"<problem with this font>", "Alpha Full", "Beta", "Zeta"}, 3},
      {"own font left out", fonts[0].get(), "Beta", {"<problem with this font>", "Alpha Full", "Beta"}, 2},
      {"first row taken when none is picked", fonts[3].get(), "", {"Alpha Full", "Beta", "Zeta"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stepped<CFontSelectDlg> dialog(CFontSelectDlg::kTemplate);
    dialog.excluded = c.excluded;
    std::vector<std::pair<int32_t, std::string>> values;
    if (!c.pick.empty()) values.push_back({CFontSelectDlg::kList, c.pick});
    host_test::AnswerDialog(CFontSelectDlg::kTemplate, IDOK, values);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.rows, c.rows);
    EXPECT_EQ(dialog.chosenFont, c.chosen);
  }
}

// The only open font is the excluded one: nothing to choose, OK gives -1;
// Cancel leaves the choice unset.
TEST_F(FontSelect, EmptyListAndCancel) {
  main.fonts = {fonts[0].get()};
  Stepped<CFontSelectDlg> empty(CFontSelectDlg::kTemplate);
  empty.excluded = fonts[0].get();
  host_test::AnswerDialog(CFontSelectDlg::kTemplate, IDOK);
  ASSERT_EQ(empty.DoModal(), IDOK);
  EXPECT_TRUE(empty.rows.empty());
  EXPECT_EQ(empty.chosenFont, -1);

  Stepped<CFontSelectDlg> cancelled(CFontSelectDlg::kTemplate);
  host_test::AnswerDialog(CFontSelectDlg::kTemplate, IDCANCEL);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.chosenFont, -1);
}

// A double click in the list accepts the row clicked.
TEST_F(FontSelect, DoubleClickAccepts) {
  Stepped<CFontSelectDlg> dialog(CFontSelectDlg::kTemplate);
  dialog.steps = [](Stepped<CFontSelectDlg>& d) {
    d.template Control<CListBox>(CFontSelectDlg::kList)->SetCurSel(3);  // "Zeta"
    ::SendMessage(d.GetSafeHwnd(), WM_COMMAND, WPARAM((LBN_DBLCLK << 16) | CFontSelectDlg::kList),
                  LPARAM(d.GetDlgItem(CFontSelectDlg::kList)->GetSafeHwnd()));
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.chosenFont, 0);
}

// The class-copy form offers only fonts with classes; its three switches
// show what the opener set and come back as the user left them.
TEST_F(FontSelect, ClassFormNarrowsAndCarriesTheSwitches) {
  Stepped<CFontClassSelectDlg> dialog;
  dialog.switch1 = 1;
  dialog.switch2 = 0;
  dialog.switch3 = 1;
  host_test::AnswerDialog(CFontSelectDlg::kClassTemplate, IDOK,
                          {{CFontSelectDlg::kSwitch1, "0"}, {CFontSelectDlg::kSwitch2, "1"}});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.rows, std::vector<std::string>{"Beta"});
  EXPECT_EQ(dialog.chosenFont, 2);
  EXPECT_EQ(dialog.switch1, 0);
  EXPECT_EQ(dialog.switch2, 1);
  EXPECT_EQ(dialog.switch3, 1);
  const ModalRequest& shown = GetModalRequests().back();
  const std::vector<std::pair<int32_t, std::string>> expected = {{CFontSelectDlg::kSwitch1, "1"},
                                                                 {CFontSelectDlg::kSwitch3, "1"}};
  for (const auto& [id, value] : expected) {
    bool found = false;
    for (const auto& [shownId, shownValue] : shown.shown)
      if (shownId == id) found = shownValue == value;
    EXPECT_TRUE(found) << id;
  }
}

// The suitcase tree: a family row per run of one family, its fonts below;
// the first font is selected at the start; a family row answers its first
// font; nothing selected answers -1.
class SuitcaseMetrics : public host_test::HostTest {};

TEST_F(SuitcaseMetrics, TreeRowsAndAnswers) {
  const std::vector<SUITCASE_ENTRY> entries = {
      {1, 0, "Serif Regular", "Serif"}, {1, 1, "Serif Bold", "Serif"}, {2, 0, "Sans Regular", "Sans"},
      {2, 1, "Sans Italic", "Sans"},    {3, 0, "Mono", "Mono"},
  };
  struct Case {
    const char* name;
    std::string select;  // the row selected before OK; empty keeps the first
    bool clear;          // nothing selected
    int32_t want;
  } cases[] = {
      {"the first font at the start", "", false, 0},
      {"a font row", "Sans Italic", false, 3},
      {"a family row gives its first font", "Sans", false, 2},
      {"nothing selected", "", true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Probe : CSuitcaseMetricsDlg {
      std::string select;
      bool clear = false;
      std::vector<std::string> tops, children;
      BOOL OnInitDialog() override {
        BOOL r = CSuitcaseMetricsDlg::OnInitDialog();
        auto* tree = Control<CTreeCtrl>(kTree);
        for (HTREEITEM top = tree->GetRootItem(); top != nullptr; top = tree->GetNextSiblingItem(top)) {
          tops.push_back(tree->GetItemText(top));
          if (tree->GetItemText(top) == select) tree->SelectItem(top);
          for (HTREEITEM child = tree->GetChildItem(top); child != nullptr; child = tree->GetNextSiblingItem(child)) {
            children.push_back(tree->GetItemText(child));
            if (tree->GetItemText(child) == select) tree->SelectItem(child);
          }
        }
        if (clear) tree->SelectItem(nullptr);
        return r;
      }
    } dialog;
    dialog.entries = entries;
    dialog.select = c.select;
    dialog.clear = c.clear;
    host_test::AnswerDialog(CSuitcaseMetricsDlg::kTemplate, IDOK);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.tops, (std::vector<std::string>{"Serif", "Sans", "Mono"}));
    EXPECT_EQ(dialog.children,
              (std::vector<std::string>{"Serif Regular", "Serif Bold", "Sans Regular", "Sans Italic", "Mono"}));
    EXPECT_EQ(dialog.chosenEntry, c.want);
  }
  ClearModalRequests();
}

}  // namespace
