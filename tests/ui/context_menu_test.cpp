/*
 * Tests the macro sub-menu that the context-menu helpers add for a macro kind, using a fake macro
 * list and an owner window that logs the macro commands it gets. Each showing is answered in
 * advance with AnswerNextModal, so the tracked menu returns that command id without waiting for
 * input. The tests check that the sub-menu is added once, that it is taken away when there is no
 * list, no kind or no matching macro, and that menus loaded by id keep a single sub-menu across
 * showings.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/host/modal_script.h"
#include "tests/support_host/host_harness.h"
#include "ui/context_menu.h"

using namespace host_test;

namespace {

// A system macro list of fixed (kind, title) entries.
class FakeMacros : public SYSTEM_MACRO_LIST {
 public:
  // Pairs of macro kind and title, in list order; an entry's index is its position here.
  std::vector<std::pair<int32_t, std::string>> entries;
  // Index where the next FindNext scan starts; Count resets it to 0.
  int32_t next = 0;
  int32_t Count(int32_t kind) override {
    next = 0;
    int32_t n = 0;
    for (const auto& e : entries) n += e.first == kind;
    return n;
  }
  // Returns the index of the next entry of this kind at or after next, then moves next past it;
  // with entries {150, 7, 150}, two calls for 150 give 0 and 2, and a third gives -1.
  int32_t FindNext(int32_t kind, bool restart) override {
    if (restart) next = 0;
    for (; next < int32_t(entries.size()); ++next)
      if (entries[size_t(next)].first == kind) return next++;
    return -1;
  }
  // Position of the entry among entries of its kind: with the same list, FindInRange(150, 2)
  // counts two matches from -1 and gives 1.
  int32_t FindInRange(int32_t kind, int32_t entry) override {
    int32_t n = -1;
    for (int32_t k = 0; k <= entry; ++k) n += entries[size_t(k)].first == kind;
    return n;
  }
  std::string Title(int32_t entry) override { return entries[size_t(entry)].second; }
};

// An owner that runs every macro command it gets.
class MacroOwner : public LoggedWindow {
 public:
  std::vector<UINT> ran;
  void OnMacro(UINT id) { ran.push_back(id); }
  DECLARE_MESSAGE_MAP()
};
// The range covers 1000 ids from ID_MACRO_FIRST, so every id in the sub-menu below reaches
// OnMacro.
BEGIN_MESSAGE_MAP(MacroOwner, LoggedWindow)
  ON_COMMAND_RANGE(ID_MACRO_FIRST, ID_MACRO_FIRST + 999, OnMacro)
END_MESSAGE_MAP()

class ContextMenus : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    macros.entries = {{150, "Kern all"}, {7, "Other"}, {150, "Space all"}};
    CreateShown(owner, RECT{0, 0, 100, 100});
  }
  void TearDown() override {
    SetSystemMacroList(nullptr);
    owner.DestroyWindow();
    HostTest::TearDown();
  }
  // Items as text: "-" a separator, ">text" a sub-menu.
  static std::vector<std::string> Shape(const CMenu& menu) {
    std::vector<std::string> shape;
    for (const CMenu::Item& item : menu.Items())
      shape.push_back((item.flags & MF_SEPARATOR) ? "-" : (item.flags & MF_POPUP) ? ">" + item.text : item.text);
    return shape;
  }
  FakeMacros macros;
  MacroOwner owner;
};

TEST_F(ContextMenus, MacroSubMenuIsAppendedOnceAndItsCommandsReachTheOwner) {
  CMenu menu;
  menu.AppendMenu(MF_STRING, 100, "Cut");
  menu.AppendMenu(MF_SEPARATOR);  // the menu's own trailing separator goes
  SetSystemMacroList(&macros);
  AnswerNextModal(0);
  // The first showing picks nothing (answer 0) and only builds the sub-menu; the second showing
  // must reuse it, not add another.
  TrackContextMenu(&menu, 10, 10, 150, &owner);
  AnswerNextModal(int32_t(ID_MACRO_FIRST + 150 + 1));
  TrackMenuObject(menu, 10, 10, 150, &owner);
  EXPECT_EQ(Shape(menu), (std::vector<std::string>{"Cut", "-", ">Macro"}));
  const CMenu* sub = menu.GetSubMenu(2);
  ASSERT_NE(sub, nullptr);
  // Entry 2, the second of kind 150, takes the next id, and its answer reaches the owner's
  // OnMacro.
  EXPECT_EQ(sub->GetMenuItemID(0), ID_MACRO_FIRST + 150);
  EXPECT_EQ(sub->GetMenuItemID(1), ID_MACRO_FIRST + 151);
  EXPECT_EQ(sub->GetMenuString(1, MF_BYPOSITION), "Space all");
  EXPECT_EQ(owner.ran, (std::vector<UINT>{ID_MACRO_FIRST + 151}));
}

TEST_F(ContextMenus, NoMacroSubMenuWithoutRuntimeKindOrMacros) {
  struct Case {
    bool runtime;
    int32_t kind;
  };
  // No macro list, a kind of -1, and a kind with no entries in the list.
  for (const Case& c : {Case{false, 150}, Case{true, -1}, Case{true, 42}}) {
    CMenu menu;
    menu.AppendMenu(MF_STRING, 100, "Cut");
    SetSystemMacroList(&macros);
    AnswerNextModal(0);
    TrackContextMenu(&menu, 0, 0, 150, &owner);  // an earlier showing with macros
    SetSystemMacroList(c.runtime ? &macros : nullptr);
    AnswerNextModal(0);
    TrackContextMenu(&menu, 0, 0, c.kind, &owner);
    EXPECT_EQ(Shape(menu), (std::vector<std::string>{"Cut"})) << c.runtime << " " << c.kind;
  }
}

TEST_F(ContextMenus, RegisteredMenusKeepOneMacroSubMenu) {
  SetSystemMacroList(&macros);
  // The main menu's sub-menu 0, twice: only the popup requests show.
  for (int round = 0; round < 2; ++round) {
    AnswerNextModal(0);
    ShowContextMenu(128, 0, 5, 5, 150, &owner);
  }
  // Missing menus and sub-menus show nothing.
  size_t shown = GetModalRequests().size();
  ShowContextMenu(64999, 0, 5, 5, 150, &owner);
  ShowContextMenu(128, 99, 5, 5, 150, &owner);
  // A menu id or sub-menu index that does not load makes no modal request.
  EXPECT_EQ(GetModalRequests().size(), shown);
  CMenu fresh;
  ASSERT_TRUE(fresh.LoadMenu(128));
  std::vector<std::string> expected = Shape(*fresh.GetSubMenu(0));
  expected.push_back("-");
  expected.push_back(">Macro");
  // Show once more and look at what the kept menu holds through the owner's
  // WM_INITMENUPOPUP, which carries the menu shown.
  owner.ClearLog();
  AnswerNextModal(0);
  ShowContextMenu(128, 0, 5, 5, 150, &owner);
  auto init = owner.LogOf(WM_INITMENUPOPUP);
  ASSERT_EQ(init.size(), 1u);
  // After three showings the kept menu is the resource's sub-menu plus one separator and one Macro
  // popup.
  EXPECT_EQ(Shape(*reinterpret_cast<CMenu*>(init[0].wparam)), expected);
}

}  // namespace
