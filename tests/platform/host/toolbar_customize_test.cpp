#include "platform/host/toolbar_customize.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>

#include <string>
#include <vector>

#include "platform/core/profile.h"
#include "platform/host/customize_pages.h"
#include "platform/host/host_window.h"
#include "platform/host/modal_script.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"

namespace {

using host_test::AnswerDialog;
using host_test::HostTest;
using host_test::RunUntilIdle;

constexpr UINT ID_ALPHA = 40001;
constexpr UINT ID_BETA = 40002;
constexpr UINT ID_GAMMA = 40003;
constexpr UINT ID_DELTA = 40004;  // on the second toolbar

// A 32-bit strip of `count` 16-pixel images of one colour.
HBITMAP MakeStrip(int32_t count, uint32_t colour) {
  BITMAPINFO info = TopDownDib32(16 * count, 16);
  void* bits = nullptr;
  HBITMAP strip = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int32_t k = 0; k < 16 * 16 * count; ++k) pixels[k] = colour;
  return strip;
}

struct Frame {
  CFrameWnd frame;
  CWnd view;  // outlives the bars, whose going lays the frame out again
  CToolBar standard, tools;

  Frame() {
    EXPECT_TRUE(frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Frame", RECT{0, 0, 600, 400}));
    EXPECT_TRUE(standard.Create(&frame, 0xE800));
    standard.SetWindowText("Standard");
    const UINT ids[] = {ID_ALPHA, ID_BETA, 0, ID_GAMMA};
    standard.SetButtons(ids, 4);
    HBITMAP strip = MakeStrip(3, 0x0000FF);
    standard.SetImages(strip, 16);
    DeleteObject(strip);
    EXPECT_TRUE(tools.Create(&frame, 0xE801));
    tools.SetWindowText("Tools");
    const UINT toolIds[] = {ID_DELTA};
    tools.SetButtons(toolIds, 1);
    strip = MakeStrip(1, 0x00FF00);
    tools.SetImages(strip, 16);
    DeleteObject(strip);
    EXPECT_TRUE(view.Create(nullptr, "View", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &frame, 0xE900));
    frame.SetClientWindow(&view);
    frame.ShowWindow(SW_SHOW);
    RunUntilIdle();
  }
  std::vector<UINT> Ids(const CToolBar& bar) const {
    std::vector<UINT> ids;
    for (int32_t k = 0; k < bar.GetCount(); ++k) ids.push_back(bar.GetItemID(k));
    return ids;
  }
};

class ToolbarCustomizeTest : public HostTest {};

TEST_F(ToolbarCustomizeTest, CommandNamesComeFromTheMenuThenTheirStringsThenTheirNumbers) {
  CFrameWnd frame;
  ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, "Frame", RECT{0, 0, 300, 200}));
  auto popup = std::make_unique<CMenu>();
  popup->AppendMenu(MF_STRING, ID_ALPHA, "&Alpha && Omega\tCtrl+A");
  frame.GetMenu()->AppendPopup("&Test", std::move(popup));
  EXPECT_EQ(GetCommandDisplayName(frame, ID_ALPHA), "Alpha & Omega");
  EXPECT_EQ(GetCommandDisplayName(frame, ID_BETA), "40002");
}

TEST_F(ToolbarCustomizeTest, PersonMakesAToolbarFillsItAndChangesTheProgramsBars) {
  Frame f;
  // New toolbar "Mine"; Beta on it (with Standard's pictures, since it was
  // empty); Delta too (another strip: no picture); Beta off Standard; Tools
  // hidden. Then Close.
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDC_CUSTOMIZE_NEW, {{IDC_CUSTOMIZE_NAME, "Mine"}});
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDC_CUSTOMIZE_ADD, {{IDC_CUSTOMIZE_COMMANDS, "40002"}});
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDC_CUSTOMIZE_ADD, {{IDC_CUSTOMIZE_COMMANDS, "40004"}});
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDC_CUSTOMIZE_REMOVE,
               {{IDC_CUSTOMIZE_TOOLBARS, "Standard"}, {IDC_CUSTOMIZE_COMMANDS, "40002"}});
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDCANCEL, {{IDC_CUSTOMIZE_TOOLBARS, "Tools"}, {IDC_CUSTOMIZE_SHOW, "0"}});
  CToolBarCustomizeDialog dialog(&f.frame);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // It opened on the first toolbar and the first command of the list.
  const ModalRequest& opened = GetModalRequests().back();
  EXPECT_EQ(opened.templateId, IDD_TOOLBAR_CUSTOMIZE);
  auto shown = [&](int32_t id) {
    for (const auto& [control, value] : opened.shown)
      if (control == id) return value;
    return std::string("?");
  };
  EXPECT_EQ(shown(IDC_CUSTOMIZE_TOOLBARS), "Standard");
  EXPECT_EQ(shown(IDC_CUSTOMIZE_COMMANDS), "40001");
  EXPECT_EQ(shown(IDC_CUSTOMIZE_SHOW), "1");

  std::vector<CToolBar*> bars = GetFrameToolBars(f.frame);
  ASSERT_EQ(bars.size(), 3u);
  CToolBar* mine = bars[2];
  EXPECT_EQ(mine->GetWindowText(), "Mine");
  EXPECT_EQ(UINT(mine->GetDlgCtrlID()), ID_FIRST_USER_TOOLBAR);
  EXPECT_TRUE(f.frame.IsAdoptedBar(mine));
  EXPECT_EQ(f.Ids(*mine), (std::vector<UINT>{ID_BETA, ID_DELTA}));
  EXPECT_EQ(mine->GetButton(0)->image, 1);
  EXPECT_EQ(mine->GetButton(1)->image, -1);
  EXPECT_EQ(f.Ids(f.standard), (std::vector<UINT>{ID_ALPHA, 0, ID_GAMMA}));
  EXPECT_FALSE(f.tools.GetStyle() & WS_VISIBLE);
  // The new bar takes part in the layout: the view starts below both
  // shown bars.
  RECT view, mineRect;
  f.view.GetWindowRect(&view);
  mine->GetWindowRect(&mineRect);
  EXPECT_GE(view.top, mineRect.bottom);

  // Again: the program's bar is reset (its own button set comes back); a
  // person's bar cannot be reset, but is deleted.
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDC_CUSTOMIZE_RESET, {{IDC_CUSTOMIZE_TOOLBARS, "Standard"}});
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDC_CUSTOMIZE_DELETE, {{IDC_CUSTOMIZE_TOOLBARS, "Mine"}});
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDC_CUSTOMIZE_DELETE, {{IDC_CUSTOMIZE_TOOLBARS, "Tools"}});
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDCANCEL);
  CToolBarCustomizeDialog again(&f.frame);
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(f.Ids(f.standard), (std::vector<UINT>{ID_ALPHA, ID_BETA, 0, ID_GAMMA}));
  bars = GetFrameToolBars(f.frame);
  EXPECT_EQ(bars, (std::vector<CToolBar*>{&f.standard, &f.tools}));
}

TEST_F(ToolbarCustomizeTest, UserToolbarIdsAreReusedAndRunOut) {
  Frame f;
  std::vector<CToolBar*> made;
  for (UINT id = ID_FIRST_USER_TOOLBAR; id <= ID_LAST_USER_TOOLBAR; ++id) {
    CToolBar* bar = CreateUserToolBar(f.frame, "Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(UINT(bar->GetDlgCtrlID()), id);
    made.push_back(bar);
  }
  EXPECT_EQ(CreateUserToolBar(f.frame, "One too many"), nullptr);
  ASSERT_TRUE(f.frame.DestroyAdoptedBar(made[3]));
  EXPECT_FALSE(f.frame.DestroyAdoptedBar(&f.standard));  // not the frame's to destroy
  CToolBar* again = CreateUserToolBar(f.frame, "Again");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(UINT(again->GetDlgCtrlID()), ID_FIRST_USER_TOOLBAR + 3);
}

// A button class of the program's own, as the stored state meets it.
class NoteButton : public CToolBarButtonObject {
 public:
  uint32_t note = 0;
  const char* GetClassName() const override { return "NoteButton"; }
  std::unique_ptr<CToolBarButtonObject> Clone() const override { return std::make_unique<NoteButton>(*this); }
  void Serialize(std::string& out) const override {
    for (int k = 0; k < 4; ++k) out += char((note >> (8 * k)) & 0xFF);
  }
  bool Load(const std::string& in, size_t& at) override {
    if (in.size() < at + 4) return false;
    note = 0;
    for (int k = 0; k < 4; ++k) note |= uint32_t(uint8_t(in[at + size_t(k)])) << (8 * k);
    at += 4;
    return true;
  }
};

TEST_F(ToolbarCustomizeTest, PersonsToolbarsAndTheirButtonsComeBackAfterARestart) {
  RegisterToolBarButtonClass("NoteButton", [] { return std::make_unique<NoteButton>(); });
  test_files::TempFolder folder;
  Profile profile(folder.Path());
  {
    Frame f;
    CToolBar* mine = CreateUserToolBar(f.frame, "Mine");
    CToolBar* other = CreateUserToolBar(f.frame, "Other");
    ASSERT_TRUE(mine && other);
    CToolBar::Button plain = *f.standard.GetButton(0);
    mine->InsertButton(plain);
    CToolBar::Button noted;
    noted.id = ID_DELTA;
    auto object = std::make_unique<NoteButton>();
    object->note = 77;
    noted.object = ToolBarButtonObjectPtr(std::move(object));
    mine->InsertButton(noted);
    other->DockTo(CBRS_ALIGN_LEFT);
    other->ShowWindow(SW_HIDE);
    SaveUserToolBars(f.frame, profile);
    // A bar deleted before the next save leaves nothing behind.
    CToolBar* gone = CreateUserToolBar(f.frame, "Gone");
    SaveUserToolBars(f.frame, profile);
    ASSERT_TRUE(f.frame.DestroyAdoptedBar(gone));
    SaveUserToolBars(f.frame, profile);
  }
  Frame f;
  EXPECT_EQ(LoadUserToolBars(f.frame, profile), 2);
  std::vector<CToolBar*> bars = GetFrameToolBars(f.frame);
  ASSERT_EQ(bars.size(), 4u);
  CToolBar* mine = bars[2];
  CToolBar* other = bars[3];
  EXPECT_EQ(mine->GetWindowText(), "Mine");
  EXPECT_EQ(UINT(mine->GetDlgCtrlID()), ID_FIRST_USER_TOOLBAR);
  EXPECT_TRUE(f.frame.IsAdoptedBar(mine));
  EXPECT_EQ(f.Ids(*mine), (std::vector<UINT>{ID_ALPHA, ID_DELTA}));
  auto* noted = dynamic_cast<NoteButton*>(mine->GetButton(1)->object.get());
  ASSERT_NE(noted, nullptr);
  EXPECT_EQ(noted->note, 77u);
  EXPECT_EQ(other->GetDockSide(), CBRS_ALIGN_LEFT);
  EXPECT_FALSE(other->GetStyle() & WS_VISIBLE);

  // Damaged values are skipped; the good one still comes back.
  Profile damaged(folder.Path());
  std::string good, bytes;
  ASSERT_TRUE(profile.ReadBinary("Settings", "UserToolbar-" + std::to_string(ID_FIRST_USER_TOOLBAR), good));
  damaged.WriteBinary("Settings", "UserToolbar-" + std::to_string(ID_FIRST_USER_TOOLBAR), good);
  damaged.WriteBinary("Settings", "UserToolbar-" + std::to_string(ID_FIRST_USER_TOOLBAR + 1), good.substr(0, 30));
  std::string unknown = good;
  unknown.replace(unknown.find("NoteButton"), 4, "Xote");
  damaged.WriteBinary("Settings", "UserToolbar-" + std::to_string(ID_FIRST_USER_TOOLBAR + 2), unknown);
  Frame g;
  EXPECT_EQ(LoadUserToolBars(g.frame, damaged), 1);
  EXPECT_EQ(GetFrameToolBars(g.frame).size(), 3u);
}

}  // namespace

namespace {

// A frame that notes the commands it is sent.
class NotingFrame : public CFrameWnd {
 public:
  std::vector<UINT> commands;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    commands.push_back(LOWORD(wparam));
    return CFrameWnd::OnCommand(wparam, lparam);
  }
};

// The middle of a toolbar button, in the bar's client coordinates.
POINT Middle(const CToolBar& bar, int32_t index) {
  RECT r = bar.GetItemRect(index);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A point of `to` (client coordinates) as `from`'s client coordinates.
POINT Across(const CWnd& from, const CWnd& to, POINT point) {
  to.ClientToScreen(&point);
  from.ScreenToClient(&point);
  return point;
}

// Drags button `index` of `bar` with the left button to a point of `onto`.
void DragButton(CToolBar& bar, int32_t index, const CWnd& onto, POINT there, WPARAM keys = 0) {
  POINT from = Middle(bar, index);
  host_test::MouseDown(bar.GetSafeHwnd(), from, host_test::Button::Left, keys);
  RunUntilIdle();
  POINT to = Across(bar, onto, there);
  host_test::MouseMove(bar.GetSafeHwnd(), to, MK_LBUTTON | keys);
  RunUntilIdle();
  host_test::MouseUp(bar.GetSafeHwnd(), to, host_test::Button::Left, keys);
  RunUntilIdle();
}

TEST_F(ToolbarCustomizeTest, ButtonsAreDraggedWhileCustomizing) {
  // Standard holds Alpha, Beta, a separator, Gamma; Tools holds Delta.
  enum Onto { kStandard, kTools, kView };
  struct Case {
    const char* what;
    int32_t button;   // of Standard
    Onto onto;
    int32_t before;   // the button of the target bar the pointer is left of (-1: past the last)
    std::vector<UINT> standard, tools;
    int32_t movedImage;  // the picture of the button on Tools (when it went there)
  };
  const Case cases[] = {
      {"to the end of its bar", 0, kStandard, -1, {ID_BETA, 0, ID_GAMMA, ID_ALPHA}, {ID_DELTA}, 0},
      {"before the first of its bar", 3, kStandard, 0, {ID_GAMMA, ID_ALPHA, ID_BETA, 0}, {ID_DELTA}, 0},
      {"dropped where it was", 1, kStandard, 1, {ID_ALPHA, ID_BETA, 0, ID_GAMMA}, {ID_DELTA}, 0},
      {"to another bar, before its button", 3, kTools, 0, {ID_ALPHA, ID_BETA, 0}, {ID_GAMMA, ID_DELTA}, -1},
      {"off every bar", 1, kView, 0, {ID_ALPHA, 0, ID_GAMMA}, {ID_DELTA}, 0},
  };
  for (const Case& c : cases) {
    Frame f;
    CToolBarCustomizeDialog dialog(&f.frame);
    ASSERT_TRUE(dialog.Create(IDD_TOOLBAR_CUSTOMIZE, &f.frame)) << c.what;
    EXPECT_TRUE(IsToolBarCustomizing());
    CWnd* onto = c.onto == kStandard ? static_cast<CWnd*>(&f.standard)
                 : c.onto == kTools  ? static_cast<CWnd*>(&f.tools)
                                     : &f.view;
    POINT there{5, 5};
    if (c.onto != kView) {
      auto& bar = c.onto == kStandard ? f.standard : f.tools;
      if (c.before >= 0) {
        RECT r = bar.GetItemRect(c.before);
        there = POINT{r.left + 2, (r.top + r.bottom) / 2};
      } else {
        RECT r = bar.GetItemRect(bar.GetCount() - 1);
        there = POINT{r.right + 4, (r.top + r.bottom) / 2};
      }
    }
    DragButton(f.standard, c.button, *onto, there);
    EXPECT_EQ(f.Ids(f.standard), c.standard) << c.what;
    EXPECT_EQ(f.Ids(f.tools), c.tools) << c.what;
    if (c.onto == kTools) EXPECT_EQ(f.tools.GetButton(0)->image, c.movedImage) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
    dialog.DestroyWindow();
    EXPECT_FALSE(IsToolBarCustomizing());
  }
}

TEST_F(ToolbarCustomizeTest, APressSendsItsCommandUnlessCustomizingOrAltIsHeld) {
  NotingFrame frame;
  ASSERT_TRUE(frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Frame", RECT{0, 0, 600, 400}));
  CWnd view;  // outlives the bar, whose going lays the frame out again
  CToolBar bar;
  ASSERT_TRUE(bar.Create(&frame, 0xE800));
  const UINT ids[] = {ID_ALPHA, ID_BETA};
  bar.SetButtons(ids, 2);
  ASSERT_TRUE(view.Create(nullptr, "View", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &frame, 0xE900));
  frame.SetClientWindow(&view);
  frame.ShowWindow(SW_SHOW);
  RunUntilIdle();
  // A plain drag is a press: the command goes out, the bar stays.
  DragButton(bar, 0, bar, Middle(bar, 1));
  EXPECT_EQ(frame.commands, std::vector<UINT>{ID_ALPHA});
  EXPECT_EQ(bar.GetItemID(0), ID_ALPHA);
  // With Alt held the button moves, and nothing is sent.
  frame.commands.clear();
  RECT last = bar.GetItemRect(1);
  DragButton(bar, 0, bar, POINT{last.right + 4, (last.top + last.bottom) / 2}, host_test::MK_ALT);
  EXPECT_TRUE(frame.commands.empty());
  EXPECT_EQ(bar.GetItemID(0), ID_BETA);
  EXPECT_EQ(bar.GetItemID(1), ID_ALPHA);
}

TEST_F(ToolbarCustomizeTest, CommandsAreDraggedFromTheListOntoAToolbar) {
  Frame f;
  CToolBarCustomizeDialog dialog(&f.frame);
  ASSERT_TRUE(dialog.Create(IDD_TOOLBAR_CUSTOMIZE, &f.frame));
  auto* list = dialog.Control<CListBox>(IDC_CUSTOMIZE_COMMANDS);
  auto* face = qobject_cast<QListWidget*>(list->GetFace());
  ASSERT_NE(face, nullptr);
  // The commands list holds Alpha, Beta, Gamma, Delta; Beta is dragged
  // and dropped left of Tools' Delta.
  QWidget* viewport = face->viewport();
  QPoint press = face->visualItemRect(face->item(1)).center();
  auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
    RunUntilIdle();
  };
  send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, press + QPoint(0, 30), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(GetCapture(), dialog.GetSafeHwnd());
  // The release over the bar, as the dialog's face sees that point.
  RECT delta = f.tools.GetItemRect(0);
  POINT target = Across(dialog, f.tools, POINT{delta.left + 2, (delta.top + delta.bottom) / 2});
  QPoint release = viewport->mapFrom(dialog.GetHostWindow()->widget.data(), QPoint(target.x, target.y));
  send(QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(f.Ids(f.tools), (std::vector<UINT>{ID_BETA, ID_DELTA}));
  EXPECT_EQ(f.tools.GetButton(0)->image, -1);  // Standard's picture strip is another
  EXPECT_EQ(f.Ids(f.standard), (std::vector<UINT>{ID_ALPHA, ID_BETA, 0, ID_GAMMA}));
  dialog.DestroyWindow();
}

}  // namespace

namespace {

// A command whose string holds a line feed: a button of it without a text
// of its own is labelled with the part after it.
constexpr UINT ID_TIPPED = 59287;

// A bar whose labels stay as they are.
class FixedLabelsBar : public CToolBar {
 public:
  bool AllowChangeTextLabels() const override { return false; }
};

int32_t Width(const RECT& r) { return r.right - r.left; }
int32_t Height(const RECT& r) { return r.bottom - r.top; }

TEST_F(ToolbarCustomizeTest, TextLabelsShowEachButtonsTextUnderItsImage) {
  NotingFrame frame;
  ASSERT_TRUE(frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Frame", RECT{0, 0, 600, 400}));
  CWnd view;  // outlives the bar, whose going lays the frame out again
  CToolBar bar;
  ASSERT_TRUE(bar.Create(&frame, 0xE800));
  const UINT ids[] = {ID_ALPHA, ID_BETA, 0, ID_TIPPED, ID_GAMMA};
  bar.SetButtons(ids, 5);
  HBITMAP strip = MakeStrip(4, 0x0000FF);
  bar.SetImages(strip, 16);
  DeleteObject(strip);
  ASSERT_TRUE(view.Create(nullptr, "View", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &frame, 0xE900));
  frame.SetClientWindow(&view);
  frame.ShowWindow(SW_SHOW);
  RunUntilIdle();

  EXPECT_TRUE(bar.SetButtonText(0, "Open"));
  EXPECT_TRUE(bar.SetButtonText(1, "A rather longer label"));
  EXPECT_FALSE(bar.SetButtonText(2, "separator"));
  EXPECT_EQ(bar.GetButtonText(0), "Open");
  EXPECT_EQ(bar.GetButtonText(3), "%s");  // from the command's string
  EXPECT_EQ(bar.GetButtonText(4), "");
  // Without labels the texts change nothing of the layout.
  const int32_t plain = bar.GetThickness();
  for (int32_t k : {0, 1, 3, 4}) {
    EXPECT_EQ(Width(bar.GetItemRect(k)), 23) << k;
    EXPECT_EQ(Height(bar.GetItemRect(k)), 22) << k;
  }

  ASSERT_TRUE(bar.EnableTextLabels());
  RunUntilIdle();
  EXPECT_TRUE(bar.AreTextLabels());
  const int32_t row = Height(bar.GetItemRect(0));
  EXPECT_GT(row, 22 + 8);  // a line of text under the images
  EXPECT_EQ(bar.GetThickness(), plain + row - 22);
  for (int32_t k : {1, 3, 4}) EXPECT_EQ(Height(bar.GetItemRect(k)), row) << k;
  // Each button is as wide as its text needs, and never narrower.
  EXPECT_GT(Width(bar.GetItemRect(0)), 23);
  EXPECT_GT(Width(bar.GetItemRect(1)), 3 * Width(bar.GetItemRect(0)));
  EXPECT_EQ(Width(bar.GetItemRect(4)), 23);
  EXPECT_EQ(bar.GetItemRect(1).left, bar.GetItemRect(0).right);
  // The frame placed the taller bar: the view starts below it.
  RECT barRect, viewRect;
  bar.GetWindowRect(&barRect);
  view.GetWindowRect(&viewRect);
  EXPECT_EQ(Height(barRect), bar.GetThickness());
  EXPECT_GE(viewRect.top, barRect.bottom);

  // A press on the text presses the button.
  RECT wide = bar.GetItemRect(1);
  host_test::Click(bar.GetSafeHwnd(), POINT{wide.right - 3, wide.bottom - 3});
  RunUntilIdle();
  EXPECT_EQ(frame.commands, std::vector<UINT>{ID_BETA});

  // Docked on the left the bar keeps its column of images; back on top the
  // labels come back.
  ASSERT_TRUE(bar.DockTo(CBRS_ALIGN_LEFT));
  EXPECT_EQ(Width(bar.GetItemRect(1)), 23);
  EXPECT_EQ(Height(bar.GetItemRect(1)), 22);
  ASSERT_TRUE(bar.DockTo(CBRS_ALIGN_TOP));
  EXPECT_EQ(Height(bar.GetItemRect(1)), row);
  // A new text lays the bar out again.
  ASSERT_TRUE(bar.SetButtonText(1, "Short"));
  EXPECT_LT(Width(bar.GetItemRect(1)), Width(wide));
  EXPECT_EQ(bar.GetItemRect(3).left, bar.GetItemRect(2).right);

  ASSERT_TRUE(bar.EnableTextLabels(FALSE));
  EXPECT_EQ(bar.GetThickness(), plain);
  EXPECT_EQ(Width(bar.GetItemRect(0)), 23);

  // A bar that keeps its labels refuses the change, also from a stored state.
  FixedLabelsBar fixed;
  ASSERT_TRUE(fixed.Create(&frame, 0xE801));
  fixed.SetButtons(ids, 5);
  EXPECT_FALSE(fixed.EnableTextLabels());
  TOOLBAR_STATE labelled;
  labelled.textLabels = true;
  EXPECT_TRUE(fixed.LoadBarState(FormatToolBarState(labelled)));
  EXPECT_FALSE(fixed.AreTextLabels());
}

TEST_F(ToolbarCustomizeTest, ABarWithTextLabelsMatchesItsGolden) {
  Frame f;
  CToolBar::Button combo;
  combo.id = ID_DELTA;
  combo.kind = CToolBar::Kind::Combo;
  combo.width = 70;
  combo.text = "Regular";
  f.standard.InsertButton(combo, 2);
  // Alpha, Beta (checked), the combo, a separator, a button labelled by
  // its command's string, Gamma (disabled).
  CToolBar::Button plain = *f.standard.GetButton(0);
  plain.id = ID_TIPPED;
  plain.image = 2;
  f.standard.InsertButton(plain, 4);
  f.standard.SetButtonText(0, "Open");
  f.standard.SetButtonText(1, "Save all");
  f.standard.SetButtonStyle(1, TBBS_CHECKED);
  f.standard.SetButtonStyle(5, TBBS_DISABLED);
  f.standard.SetButtonText(5, "Off");
  ASSERT_TRUE(f.standard.EnableTextLabels());
  RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGolden(f.standard.GetSafeHwnd(), std::string(QUORVIN_TEST_DATA) + "/toolbar_labels.png"));
}

TEST_F(ToolbarCustomizeTest, TheDialogSwitchesTheChosenBarsTextLabelsWhenItsFlagsOfferThem) {
  {
    Frame f;
    AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDCANCEL, {{IDC_CUSTOMIZE_TOOLBARS, "Tools"}, {IDC_CUSTOMIZE_TEXT_LABELS, "1"}});
    CToolBarCustomizeDialog dialog(&f.frame, AFX_CUSTOMIZE_TEXT_LABELS);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(f.tools.AreTextLabels());
    EXPECT_FALSE(f.standard.AreTextLabels());
  }
  {
    Frame f;
    AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDCANCEL, {{IDC_CUSTOMIZE_TOOLBARS, "Tools"}, {IDC_CUSTOMIZE_TEXT_LABELS, "1"}});
    CToolBarCustomizeDialog dialog(&f.frame);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(f.tools.AreTextLabels());
  }
  // The check box shows only with the flag, and is greyed for a bar that
  // keeps its labels.
  CFrameWnd frame;
  ASSERT_TRUE(frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Frame", RECT{0, 0, 600, 400}));
  CWnd view;
  FixedLabelsBar fixed;
  ASSERT_TRUE(fixed.Create(&frame, 0xE800));
  ASSERT_TRUE(view.Create(nullptr, "View", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &frame, 0xE900));
  frame.SetClientWindow(&view);
  for (uint32_t flags : {uint32_t(0), AFX_CUSTOMIZE_TEXT_LABELS}) {
    CToolBarCustomizeDialog dialog(&frame, flags);
    ASSERT_TRUE(dialog.Create(IDD_TOOLBAR_CUSTOMIZE, &frame));
    HWND labels = dialog.GetDlgItem(IDC_CUSTOMIZE_TEXT_LABELS)->GetSafeHwnd();
    EXPECT_EQ(IsWindowVisible(labels), flags != 0) << flags;
    EXPECT_FALSE(IsWindowEnabled(labels)) << flags;
    dialog.DestroyWindow();
  }
}

TEST_F(ToolbarCustomizeTest, ClosingAModelessDialogEndsCustomizing) {
  Frame f;
  CToolBarCustomizeDialog dialog(&f.frame);
  ASSERT_TRUE(dialog.Create(IDD_TOOLBAR_CUSTOMIZE, &f.frame));
  EXPECT_TRUE(IsToolBarCustomizing());
  auto* close = dialog.Control<CButton>(IDCANCEL);
  ASSERT_NE(close, nullptr);
  close->Click();
  RunUntilIdle();
  EXPECT_FALSE(IsWindowVisible(dialog.GetSafeHwnd()));
  EXPECT_FALSE(IsToolBarCustomizing());
  // A press on a button presses it again.
  DragButton(f.standard, 0, f.standard, Middle(f.standard, 1));
  EXPECT_EQ(f.Ids(f.standard), (std::vector<UINT>{ID_ALPHA, ID_BETA, 0, ID_GAMMA}));
  dialog.DestroyWindow();
  EXPECT_FALSE(IsToolBarCustomizing());
}

}  // namespace
