// The multiple-master commands in the editor: their enabling by the
// current font's axes, Define New Axis and Remove Axis with their
// questions (No changes nothing), names kept by Modify Axis Names, an
// unchanged Rearrange Masters, and Generate Instance opening the instance
// as a new untitled font while the source keeps its masters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_frame.h"
#include "dialogs/axis_dialogs.h"
#include "dialogs/generate_instance_dlg.h"
#include "dialogs/master_dialogs.h"
#include "dialogs/merge_fonts_dlg.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/host/menu.h"
#include "platform/host/modal_script.h"
#include "tests/app/app_test_support.h"
#include "dialogs/assign_font_dlg.h"
#include "dialogs/blend_fonts_dlg.h"
#include "model/base/strings.h"
#include "model/font/undo_buffer.h"
#include "panels/mini_frames.h"
#include "panels/mm_panels.h"
#include "tests/model/font/font_measure_fixture.h"
#include "ui/msg_dialogs.h"

namespace {

using app_test::AppTest;
using app_test::WriteFont;

class MMCommands : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    WriteFont(fonts + "a.vfb", "Alpha");
  }
  bool Enabled(UINT id) {
    CMenu* menu = Frame().GetMenu();
    for (int32_t k = 0; k < menu->GetMenuItemCount(); ++k) {
      CMenu* sub = menu->GetSubMenu(k);
      if (sub == nullptr) continue;
      for (int32_t j = 0; j < sub->GetMenuItemCount(); ++j) {
        CMenu* inner = sub->GetSubMenu(j);
        if (inner == nullptr || inner->FindItem(id, MF_BYCOMMAND) == nullptr) continue;
        UpdateMenuItems(*inner, &Frame(), true);
        return (inner->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) == 0;
      }
    }
    ADD_FAILURE() << "no menu item " << id;
    return false;
  }
  void Command(UINT id) { Frame().SendMessage(WM_COMMAND, id, 0); }
  FONT* Font() { return Fonts().GetFont(Fonts().current); }
  int32_t Axes() { return Font()->design_space->axis_count; }
};

TEST_F(MMCommands, EnablingFollowsTheAxes) {
  EXPECT_FALSE(Enabled(ID_TOOLS_DEFINE_NEW_AXIS));
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  EXPECT_TRUE(Enabled(ID_TOOLS_DEFINE_NEW_AXIS));
  for (UINT id : {ID_TOOLS_REMOVE_AXIS, ID_TOOLS_EDIT_AXIS_GRAPH, ID_TOOLS_MODIFY_AXIS_NAMES,
                  ID_TOOLS_REARRANGE_MASTERS, ID_ACTION_GENERATE_INSTANCE, ID_ACTION_BLEND_FONTS,
                  ID_TOOLS_MERGE_FONTS})
    EXPECT_FALSE(Enabled(id)) << id;
  for (const char* axis : {"Weight", "Width", "OpticalSize", "Serif"}) ASSERT_TRUE(Font()->DefineAxis(axis));
  EXPECT_FALSE(Enabled(ID_TOOLS_DEFINE_NEW_AXIS));  // four axes
  for (UINT id : {ID_TOOLS_REMOVE_AXIS, ID_TOOLS_EDIT_AXIS_GRAPH, ID_TOOLS_MODIFY_AXIS_NAMES,
                  ID_TOOLS_REARRANGE_MASTERS, ID_ACTION_GENERATE_INSTANCE})
    EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_FALSE(Enabled(ID_ACTION_BLEND_FONTS));
}

TEST_F(MMCommands, DefineAndRemoveAxisAskFirst) {
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  // No to the question: nothing changes.
  host_test::AnswerDialog(CAddAxisDlg::kTemplate, IDOK);
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDCANCEL);
  Command(ID_TOOLS_DEFINE_NEW_AXIS);
  EXPECT_EQ(Axes(), 0);
  // Yes: the axis with the dialog's short name (two letters) and type.
  // The font has quadratic outlines: the second question, answered No,
  // keeps them.
  bool splines = false;
  for (int32_t i = 0; i < Font()->GlyphCount(); i++)
    splines = splines || (Font()->GetGlyph(i) != nullptr && Font()->GetGlyph(i)->HasSplineNodes());
  ASSERT_TRUE(splines);
  host_test::AnswerDialog(CAddAxisDlg::kTemplate, IDOK, {{CAddAxisDlg::kShortName, "Wxyz"}});
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDOK);
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDCANCEL);
  Command(ID_TOOLS_DEFINE_NEW_AXIS);
  bool stillSplines = false;
  for (int32_t i = 0; i < Font()->GlyphCount(); i++)
    stillSplines = stillSplines || (Font()->GetGlyph(i) != nullptr && Font()->GetGlyph(i)->HasSplineNodes());
  EXPECT_TRUE(stillSplines);
  ASSERT_EQ(Axes(), 1);
  EXPECT_STREQ(Font()->design_space->axes[0]->name, "Weight");
  EXPECT_STREQ(Font()->design_space->axes[0]->short_name, "Wx");
  EXPECT_STREQ(Font()->design_space->axes[0]->type, "Weight");
  EXPECT_EQ(Font()->design_space->master_count, 2);
  // Remove Axis: the dialog's axis at its middle, after a Yes.
  host_test::AnswerDialog(CRemoveAxisDlg::kTemplate, IDOK, {{CRemoveAxisDlg::kAxisList, "Weight"}});
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDOK);
  Command(ID_TOOLS_REMOVE_AXIS);
  EXPECT_EQ(Axes(), 0);
  EXPECT_EQ(Font()->design_space->master_count, 1);
}

TEST_F(MMCommands, ModifyNamesRearrangeAndGenerateInstance) {
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  ASSERT_TRUE(Font()->DefineAxis("Weight"));
  Font()->modified = 0;
  host_test::AnswerDialog(CEditAxisDlg::kTemplate, IDOK, {{CEditAxisDlg::kShortName, "Bd"}});
  Command(ID_TOOLS_MODIFY_AXIS_NAMES);
  EXPECT_STREQ(Font()->design_space->axes[0]->short_name, "Bd");
  EXPECT_STREQ(Font()->design_space->axes[0]->type, "Weight");
  EXPECT_STREQ(Font()->design_space->masters[1].name, "Bd1 ");
  // Rearrange without a move changes nothing.
  Font()->modified = 0;
  host_test::AnswerDialog(CRearrangeMastersDlg::kTemplate, IDOK);
  Command(ID_TOOLS_REARRANGE_MASTERS);
  EXPECT_EQ(Font()->modified, 0);
  // Generate Instance: a new untitled one-master font, current.
  FONT* source = Font();
  const int32_t before = Fonts().Count();
  host_test::AnswerDialog(CGenerateInstanceDlg::kTemplate, IDOK, {{1328, "250"}});
  Command(ID_ACTION_GENERATE_INSTANCE);
  ASSERT_EQ(Fonts().Count(), before + 1);
  FONT* made = Fonts().GetFont(Fonts().Count() - 1);
  EXPECT_NE(made, source);
  EXPECT_EQ(made->design_space->master_count, 1);
  EXPECT_EQ(made->modified, 0);
  char path[16] = "";
  EXPECT_EQ(Fonts().GetPath(Fonts().Count() - 1, path, sizeof path), 0);
  EXPECT_STREQ(made->info.style_name, "250 bd");
  EXPECT_EQ(source->design_space->master_count, 2);
}

// Next and Previous Master step the active glyph window's master, wrapping
// at both ends.
TEST_F(MMCommands, NextAndPreviousMasterWrap) {
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  ASSERT_TRUE(Font()->DefineAxis("Weight"));
  ASSERT_TRUE(Font()->DefineAxis("Width"));
  int32_t glyph = -1;
  for (int32_t i = 0; i < Font()->GlyphCount() && glyph < 0; i++)
    if (Font()->GetGlyph(i) != nullptr) glyph = i;
  EXPECT_FALSE(Enabled(ID_VIEW_NEXT_MASTER));  // the font window is active
  Frame().SendMessage(QVGLYPH_EDIT, WPARAM(glyph), 0);
  host_test::RunUntilIdle();
  EXPECT_TRUE(Enabled(ID_VIEW_NEXT_MASTER));
  const HWND window = Frame().MDIGetActive()->GetSafeHwnd();
  auto master = [&] { return int32_t(::SendMessage(window, QVWINDOW_GETMASTER, 0, 0)); };
  ASSERT_EQ(master(), 0);
  struct Step {
    UINT command;
    int32_t expected;
  };
  const Step steps[] = {{ID_VIEW_PREVIOUS_MASTER, 3}, {ID_VIEW_NEXT_MASTER, 0}, {ID_VIEW_NEXT_MASTER, 1},
                        {ID_VIEW_NEXT_MASTER, 2},     {ID_VIEW_NEXT_MASTER, 3}, {ID_VIEW_NEXT_MASTER, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.expected);
    Command(s.command);
    host_test::RunUntilIdle();
    EXPECT_EQ(master(), s.expected);
  }
}

// Assign Master and Assign Mask from another open font: every glyph with a
// source of its name changes, and one undo of any of them restores all; a
// run too large for the undo buffer leaves no partial step.
class AssignCommands : public MMCommands {
 protected:
  void MakeFonts(int32_t glyphs) {
    kGlyphs = glyphs;
    auto source = measure_test::MakeFont(1);
    StrAssign(&source->info.font_name, "Source");
    auto target = measure_test::MakeFont(2);
    StrAssign(&target->info.font_name, "Target");
    for (int32_t i = 0; i < kGlyphs; i++) {
      const std::string name = "g" + std::to_string(i);
      measure_test::AddBoxGlyph(*source, name.c_str(), {{0, 0, 300 + i, 500}}, 400);
      measure_test::AddBoxGlyph(*target, name.c_str(), {{10, 0, 100, 100}, {20, 0, 200, 200}}, 300);
    }
    Fonts().Add(source.release(), nullptr);
    Fonts().Add(target.release(), nullptr);
  }
  // Right edge of master m (the box's second node).
  int32_t Right(const FONT* f, int32_t glyph, int32_t m) {
    const GLYPH* g = f->GetGlyph(glyph);
    return g->GetNode(1)->Point(g->masterCount, 0, m).x;
  }
  void UndoOne(int32_t glyph) {
    FONT* f = Font();
    EXARRAY<int32_t> others;
    GLYPH* restored = f->undo->Undo(f, f->GetGlyph(glyph), glyph, nullptr, &others);
    ASSERT_NE(restored, nullptr);
    delete f->glyphs->data[glyph];
    f->glyphs->data[glyph] = restored;
  }
  int32_t kGlyphs = 0;
};

TEST_F(AssignCommands, AssignMasterIsOneUndoStep) {
  MakeFonts(100);
  ASSERT_STREQ(Font()->info.font_name, "Target");
  EXPECT_TRUE(Enabled(ID_TOOLS_ASSIGN_MASTER));
  host_test::AnswerDialog(CAssignMasterDlg::kTemplate, IDOK,
                          {{CAssignFontDlg::kFonts, "Source"}, {CAssignMasterDlg::kMaster, "Wt1 "}});
  Command(ID_TOOLS_ASSIGN_MASTER);
  for (int32_t i : {0, 77, kGlyphs - 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Right(Font(), i, 0), 100);
    EXPECT_EQ(Right(Font(), i, 1), 300 + i);
  }
  UndoOne(5);
  for (int32_t i : {0, 5, 77, kGlyphs - 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Right(Font(), i, 1), 200);
  }
}

TEST_F(AssignCommands, AssignMaskIsOneUndoStep) {
  MakeFonts(100);
  host_test::AnswerDialog(CAssignMaskDlg::kTemplate, IDOK, {{CAssignFontDlg::kFonts, "Source"}});
  Command(ID_TOOLS_ASSIGN_MASK);
  for (int32_t i : {0, 99}) {
    SCOPED_TRACE(i);
    ASSERT_NE(Font()->GetGlyph(i)->mask, nullptr);
    const CONTOUR& mask = *Font()->GetGlyph(i)->mask;
    EXPECT_EQ(mask.GetNode(1)->Point(mask.masterCount, 0, 0).x, 300 + i);
  }
  UndoOne(99);
  for (int32_t i : {0, 77, 99}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Font()->GetGlyph(i)->mask, nullptr);
  }
}

TEST_F(AssignCommands, ARunLargerThanTheUndoBufferLeavesNoPartialStep) {
  MakeFonts(150);
  ASSERT_STREQ(Font()->info.font_name, "Target");
  host_test::AnswerDialog(CAssignMaskDlg::kTemplate, IDOK, {{CAssignFontDlg::kFonts, "Source"}});
  Command(ID_TOOLS_ASSIGN_MASK);
  for (int32_t i : {0, 149}) {
    SCOPED_TRACE(i);
    EXPECT_NE(Font()->GetGlyph(i)->mask, nullptr);
    EXPECT_FALSE(Font()->undo->CanUndo(i));
  }
}

// Define and Remove Axis keep the Axis panel's values and the active
// master across the change; Define brings both panels up beside a glyph
// window, and Remove hides them when one master is left.
TEST_F(MMCommands, AxisCommandsKeepThePanels) {
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  ASSERT_TRUE(Font()->DefineAxis("Weight"));
  Font()->design_space->design_map[0][0] = {100.0, 0.0};
  Font()->design_space->design_map[0][1] = {900.0, 1.0};
  Frame().SendMessage(QVGLYPH_EDIT, 0, 0);
  host_test::RunUntilIdle();
  CDesignVector* axis = Frame().AxisPanel();
  CLayersList* masters = Frame().MastersPanel();
  ASSERT_NE(axis, nullptr);
  ASSERT_NE(masters, nullptr);
  ASSERT_EQ(axis->Rows(), 1);
  ASSERT_EQ(masters->MasterCount(), 2);
  const double values[1] = {300};
  axis->SetValues(values);
  Frame().SendMessage(QVWINDOW_SETMASTER, 0, 1);
  masters->SetActiveMaster(1);
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryMastersSelected, 0), 1);

  host_test::AnswerDialog(CAddAxisDlg::kTemplate, IDOK, {{CAddAxisDlg::kFullName, "Width"}});
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDOK);
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDCANCEL);
  Command(ID_TOOLS_DEFINE_NEW_AXIS);
  ASSERT_EQ(Axes(), 2);
  EXPECT_EQ(axis->Rows(), 2);
  EXPECT_EQ(axis->FieldValue(0), 300);
  EXPECT_EQ(masters->MasterCount(), 4);
  EXPECT_EQ(masters->GetActiveMaster(), 1);
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryMastersShown, 0), 1);
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryAxisShown, 0), 1);

  // Master 3 does not survive the removal of an axis: the last one is kept.
  masters->SetActiveMaster(3);
  host_test::AnswerDialog(CRemoveAxisDlg::kTemplate, IDOK, {{CRemoveAxisDlg::kAxisList, "Width"}});
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDOK);
  Command(ID_TOOLS_REMOVE_AXIS);
  ASSERT_EQ(Axes(), 1);
  EXPECT_EQ(axis->Rows(), 1);
  EXPECT_EQ(axis->FieldValue(0), 300);
  EXPECT_EQ(masters->GetActiveMaster(), 1);
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryMastersShown, 0), 1);

  host_test::AnswerDialog(CRemoveAxisDlg::kTemplate, IDOK, {{CRemoveAxisDlg::kAxisList, "Weight"}});
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDOK);
  Command(ID_TOOLS_REMOVE_AXIS);
  ASSERT_EQ(Axes(), 0);
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryMastersShown, 0), 0);
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryAxisShown, 0), 0);
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryMastersSelected, 0), -1);
}

// The Masters panel's name button reaches the glyph window; the window's
// own master change comes back to the panel.
TEST_F(MMCommands, MastersPanelAndGlyphWindowAgree) {
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  ASSERT_TRUE(Font()->DefineAxis("Weight"));
  ASSERT_TRUE(Font()->DefineAxis("Width"));
  Frame().SendMessage(QVGLYPH_EDIT, 0, 0);
  host_test::RunUntilIdle();
  CLayersList* masters = Frame().MastersPanel();
  ASSERT_NE(masters, nullptr);
  CMDIChildWnd* child = Frame().MDIGetActive();
  ASSERT_NE(child, nullptr);
  masters->EnableMasterButtons(1);
  masters->PressName(2);
  EXPECT_EQ(::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETMASTER, 0, 0), 2);
  // Next Master from the window wraps after the last and the panel follows.
  for (int32_t expected : {3, 0}) {
    Command(ID_VIEW_NEXT_MASTER);
    host_test::RunUntilIdle();
    EXPECT_EQ(::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETMASTER, 0, 0), expected);
    EXPECT_EQ(masters->GetActiveMaster(), expected);
  }
  // Hiding every master reaches the window's view.
  masters->HideAll();
  EXPECT_EQ(::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETMASTERMASK, 0, 0) & 0xFFFF, 0);
  masters->ShowAll();
  EXPECT_EQ(::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETMASTERMASK, 0, 0) & 0xFFFF, 0xFFFF);
}

}  // namespace

namespace {

TEST_F(MMCommands, MergeFontsAppendsTheOtherFontsGlyphsWithTheDialogsChoice) {
  // Beta's glyphs carry Alpha's names (g0, g1) and one more (g2).
  WriteFont(fonts + "b.vfb", "Beta", 3);
  WriteFont(fonts + "c.vfb", "Gamma", 2);
  ASSERT_EQ(Frame().OpenFontFile((fonts + "c.vfb").c_str(), kOpenRemember), 1);
  EXPECT_FALSE(Enabled(ID_TOOLS_MERGE_FONTS));  // nothing else open
  ASSERT_EQ(Frame().OpenFontFile((fonts + "b.vfb").c_str(), kOpenRemember), 1);
  Fonts().current = 0;
  EXPECT_TRUE(Enabled(ID_TOOLS_MERGE_FONTS));
  FONT* target = Font();
  const int32_t before = target->GlyphCount();
  // Cancel: nothing changes.
  host_test::AnswerDialog(CMergeFontsDlg::kTemplate, IDCANCEL);
  Command(ID_TOOLS_MERGE_FONTS);
  EXPECT_EQ(target->GlyphCount(), before);
  // The start choice renames the existing glyphs and marks.
  host_test::AnswerDialog(CMergeFontsDlg::kTemplate, IDOK);
  Command(ID_TOOLS_MERGE_FONTS);
  const FONT* source = Fonts().GetFont(1);
  int32_t sourceGlyphs = 0;  // empty slots are not taken
  for (int32_t i = 0; i < source->GlyphCount(); i++) sourceGlyphs += source->GetGlyph(i) != nullptr ? 1 : 0;
  ASSERT_EQ(target->GlyphCount(), before + sourceGlyphs);
  // Every glyph Gamma had is met by a name clash: renamed and marked 170;
  // every glyph that came is marked 80 under its own name.
  for (int32_t i = 0; i < target->GlyphCount(); i++) {
    const GLYPH* g = target->GetGlyph(i);
    if (g == nullptr) continue;
    const std::string name = g->name;
    if (i < before) {
      EXPECT_EQ(g->mark, 170) << name;
      EXPECT_EQ(name.substr(name.size() - 4), ".001");
    } else {
      EXPECT_EQ(g->mark, 80) << name;
      EXPECT_EQ(name.find(".001"), std::string::npos);
    }
  }
  EXPECT_EQ(CMergeFontsDlg::clashChoice, 2);
}

}  // namespace

namespace {

// Blend Fonts from the menu: "First" (boxes to 100, advance 400) and
// "Second" (boxes to 300, advance 600), glyphs g0..g2, into a new font or
// into the open one-master font "Dest".
class BlendCommands : public AssignCommands {
 protected:
  void MakeBlendFonts(bool brokenSecond) {
    for (const char* name : {"First", "Second", "Dest"}) {
      auto font = measure_test::MakeFont(1);
      StrAssign(&font->info.font_name, name);
      const bool second = std::string(name) == "Second";
      for (int32_t i = 0; i < 3; i++) {
        const std::string glyph = "g" + std::to_string(i);
        std::vector<measure_test::BOX> boxes = {{0, 0, second ? 300 : name[0] == 'F' ? 100 : 20, 100}};
        if (second && brokenSecond && i == 1) boxes.clear();
        measure_test::AddBoxGlyph(*font, glyph.c_str(), boxes, second ? 600 : 400);
      }
      Fonts().Add(font.release(), nullptr);
    }
    Fonts().current = 0;
  }
  int32_t Right(const FONT* f, int32_t glyph) {
    SHORTRECT r;
    f->GetGlyph(glyph)->GetBoundingBox(0, r, nullptr, 0.0, 0);
    return r.right;
  }
  bool ReportShown() {
    for (const ModalRequest& r : GetModalRequests())
      if (r.templateId == IDD_MSG_TALL_QUESTION) return true;
    return false;
  }
};

TEST_F(BlendCommands, BlendIntoANewFontAtTheDialogsAmount) {
  MakeBlendFonts(false);
  EXPECT_TRUE(Enabled(ID_ACTION_BLEND_FONTS));
  struct Case {
    const char* amount;
    int32_t right, advance;
  } cases[] = {{"0", 100, 400}, {"100", 300, 600}, {"50", 200, 500}};
  int32_t fonts = Fonts().Count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    host_test::AnswerDialog(CBlendFontsDlg::kTemplate, IDOK,
                            {{CBlendFontsDlg::kFirst, "First"}, {CBlendFontsDlg::kSecond, "Second"},
                             {CBlendFontsDlg::kDestination, "New font"}, {CBlendFontsDlg::kAmount, c.amount}});
    Command(ID_ACTION_BLEND_FONTS);
    ASSERT_EQ(Fonts().Count(), ++fonts);
    const FONT* made = Font();
    ASSERT_EQ(Fonts().current, fonts - 1);
    EXPECT_STREQ(made->info.font_name, "Untitled");
    ASSERT_EQ(made->GlyphCount(), 3);
    for (int32_t i = 0; i < 3; i++) {
      EXPECT_EQ(Right(made, i), c.right);
      EXPECT_EQ(made->GetGlyph(i)->advance[0].x, c.advance);
    }
    Fonts().current = 0;
  }
  EXPECT_EQ(CBlendFontsDlg::amount, 50);
  EXPECT_FALSE(ReportShown());
}

TEST_F(BlendCommands, BlendIntoAnOpenFontIsOneUndoStepAndReportsFailures) {
  MakeBlendFonts(true);
  host_test::AnswerDialog(CBlendFontsDlg::kTemplate, IDOK,
                          {{CBlendFontsDlg::kFirst, "First"}, {CBlendFontsDlg::kSecond, "Second"},
                           {CBlendFontsDlg::kDestination, "Dest"}, {CBlendFontsDlg::kAmount, "100"}});
  host_test::AnswerDialog(IDD_MSG_TALL_QUESTION, IDOK);
  Command(ID_ACTION_BLEND_FONTS);
  EXPECT_TRUE(ReportShown());
  FONT* dest = Fonts().GetFont(2);
  ASSERT_STREQ(dest->info.font_name, "Dest");
  EXPECT_EQ(Fonts().Count(), 3);
  EXPECT_EQ(Right(dest, 0), 300);
  EXPECT_EQ(Right(dest, 2), 300);
  // g1 did not blend: its outline stays and it is marked.
  EXPECT_EQ(Right(dest, 1), 20);
  EXPECT_EQ(dest->GetGlyph(1)->mark, 245);
  // Undoing one glyph restores every glyph of the run.
  Fonts().current = 2;
  UndoOne(2);
  for (int32_t i = 0; i < 3; i++) {
    EXPECT_EQ(Right(dest, i), 20) << i;
    EXPECT_EQ(dest->GetGlyph(i)->advance[0].x, 400) << i;
  }
}

}  // namespace

