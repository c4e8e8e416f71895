/*
 * Drives a scripted dialog that holds a colour button, a menu button and a picture button, and
 * checks what each one reports to its parent through BN_CLICKED. The modal script stands in for
 * the person using the dialog. Answers pushed beforehand are taken in order by each popup menu,
 * colour palette or colour chooser that a click opens, and the recorded requests show which of
 * them opened and what they showed. The picture button test feeds raw mouse messages to check
 * hover, press, capture and flat style on the button's face widget.
 */
#include <gtest/gtest.h>

#include <QPushButton>

#include "platform/host/common_dialogs.h"
#include "platform/host/image_buttons.h"
#include "platform/host/menu.h"
#include "platform/host/modal_script.h"
#include "tests/platform/host/dialog_fixtures.h"

using namespace host_test;

namespace {

// Resource id of the dialog template, used by both the constructor and Create, so controls 401 to
// 403 must exist in that template.
constexpr UINT kButtonsDialog = 64108;

// Dialog 64108 with a colour button, a menu button and a picture button;
// it notes each click with what the button held at that moment.
class ButtonsDialog : public CDialog {
 public:
  // Binds controls 401 to 403 of the template to the three members, so the members wrap the
  // dialog's own controls once Create runs.
  ButtonsDialog() : CDialog(kButtonsDialog) {
    UseControl(401, color);
    UseControl(402, menu);
    UseControl(403, picture);
  }
  CMFCColorButton color;
  CMFCMenuButton menu;
  CMFCButton picture;
  std::vector<std::string> clicks;

 protected:
  // Reads the colour at the moment the parent hears the click, so the entry shows whether the new
  // colour was stored before BN_CLICKED went out.
  void OnColor() { clicks.push_back("color " + std::to_string(color.GetColor())); }
  // m_nMenuResult is read during the click, so a 0 here means this click chose no command.
  void OnMenu() { clicks.push_back("menu " + std::to_string(menu.m_nMenuResult)); }
  void OnPicture() { clicks.push_back("picture"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ButtonsDialog, CDialog)
  ON_BN_CLICKED(401, OnColor)
  ON_BN_CLICKED(402, OnMenu)
  ON_BN_CLICKED(403, OnPicture)
END_MESSAGE_MAP()

class ImageButtons : public DialogTest {};

TEST_F(ImageButtons, MenuButtonReportsTheChosenCommandWithItsClick) {
  AllowUnansweredModal();  // one menu is shown with nobody to choose
  ButtonsDialog d;
  ASSERT_TRUE(d.Create(kButtonsDialog));
  CMenu popup;
  popup.AppendMenu(MF_STRING, 10, "&One");
  popup.AppendMenu(MF_STRING | MF_GRAYED, 11, "&Two");
  // The button keeps the address of this stack menu, so it is cleared before popup goes out of
  // scope.
  d.menu.m_hMenu = &popup;
  struct Case {
    const char* what;
    bool answer;
    int32_t command;
    const char* heard;
  } cases[] = {
      {"an item", true, 10, "menu 10"},
      {"a greyed item", true, 11, "menu 0"},
      {"nothing chosen", true, 0, "menu 0"},
      {"no person to choose", false, 0, "menu 0"},
  };
  // Each case first clears the clicks and the recorded requests, so the size check counts only
  // this click's popup. A greyed item and an unanswered menu both come out as result 0, yet each
  // still produces exactly one click.
  for (const Case& c : cases) {
    d.clicks.clear();
    ClearModalRequests();
    // With no answer pushed, the popup stays unanswered, which AllowUnansweredModal permits for
    // the last case.
    if (c.answer) PushModalAnswer(ModalAnswer{c.command, {}});
    d.menu.Click();
    EXPECT_EQ(d.clicks, std::vector<std::string>{c.heard}) << c.what;
    ASSERT_EQ(GetModalRequests().size(), 1u) << c.what;
    EXPECT_EQ(GetModalRequests()[0].kind, "popupmenu") << c.what;
  }
  // Without a menu the button is a plain button.
  d.menu.m_hMenu = nullptr;
  d.clicks.clear();
  d.menu.Click();
  EXPECT_EQ(d.clicks, std::vector<std::string>{"menu 0"});
}

TEST_F(ImageButtons, ColourButtonTakesTheChosenColourAndShowsIt) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Create(kButtonsDialog));
  d.color.SetColor(RGB(0, 128, 192));
  d.color.EnableOtherButton("Other...");
  // Through the palette's "Other..." entry to the chooser. Cancelled:
  // nothing changes and the parent hears nothing.
  PushModalAnswer(ModalAnswer{COLOR_PALETTE_OTHER, {}, "colorpalette"});
  // Answers are taken in push order: the palette picks its Other entry, then the chooser is
  // cancelled.
  PushModalAnswer(ModalAnswer{IDCANCEL, {}, "color"});
  d.color.Click();
  EXPECT_TRUE(d.clicks.empty());
  EXPECT_EQ(d.color.GetColor(), RGB(0, 128, 192));
  // Chosen: the new colour, then the click.
  ClearModalRequests();
  PushModalAnswer(ModalAnswer{COLOR_PALETTE_OTHER, {}, "colorpalette"});
  // The chooser's answer gives red, green and blue as text fields, so the button must end up
  // holding and reporting RGB(250, 20, 30).
  PushModalAnswer(ModalAnswer{IDOK, {{ANSWER_COLOR_RED, "250"}, {ANSWER_COLOR_GREEN, "20"}, {ANSWER_COLOR_BLUE, "30"}},
                              "color"});
  d.color.Click();
  EXPECT_EQ(d.clicks, std::vector<std::string>{"color " + std::to_string(RGB(250, 20, 30))});
  ASSERT_EQ(GetModalRequests().size(), 2u);
  EXPECT_EQ(GetModalRequests()[0].kind, "colorpalette");
  // shown holds the fields the chooser opened with. Index 0 is red and index 1 is green, which are
  // 0 and 128 from the colour set at the start.
  EXPECT_EQ(GetModalRequests()[1].shown[0].second, "0");  // the chooser started from the old colour
  EXPECT_EQ(GetModalRequests()[1].shown[1].second, "128");
  // The face shows the swatch.
  QImage face = d.color.GetFace()->grab().toImage();
  bool shown = false;
  for (int y = 0; y < face.height() && !shown; ++y)
    for (int x = 0; x < face.width() && !shown; ++x) shown = (face.pixel(x, y) & 0xFFFFFF) == 0xFA141E;
  EXPECT_TRUE(shown);
}

TEST_F(ImageButtons, ColourPaletteChoosesAColourOrOpensTheChooser) {
  AllowUnansweredModal();  // one palette is shown with nobody to choose
  ButtonsDialog d;
  ASSERT_TRUE(d.Create(kButtonsDialog));
  const std::vector<COLORREF>& palette = CMFCColorButton::GetPaletteColors();
  // The palette is laid out in rows of kPaletteColumns, so its length must fill whole rows.
  ASSERT_EQ(palette.size() % CMFCColorButton::kPaletteColumns, 0u);
  const COLORREF start = RGB(1, 2, 3);
  struct Case {
    const char* what;
    const char* other;     // the "Other..." text (empty: not offered)
    bool answered;
    int32_t entry;         // the palette's answer
    bool chooser;          // a chooser answer of 250, 20, 30 follows
    COLORREF after;        // the button's colour afterwards
    bool heard;            // the parent heard BN_CLICKED
  } cases[] = {
      {"the first colour", "Other...", true, 0, false, palette[0], true},
      {"the last colour", "", true, int32_t(palette.size()) - 1, false, palette.back(), true},
      {"past the last colour", "Other...", true, int32_t(palette.size()), false, start, false},
      {"dismissed", "Other...", true, -1, false, start, false},
      {"the other entry", "Other...", true, COLOR_PALETTE_OTHER, true, RGB(250, 20, 30), true},
      {"the other entry, not offered", "", true, COLOR_PALETTE_OTHER, false, start, false},
      {"no person to choose", "Other...", false, 0, false, start, false},
  };
  // Every case resets the colour to start and sets the Other text. The palette answer is an index
  // into the palette. An index equal to the palette's size, -1, or the Other entry when no Other
  // text is offered all leave the colour at start and send no click.
  for (const Case& c : cases) {
    d.color.SetColor(start);
    d.color.EnableOtherButton(c.other);
    d.clicks.clear();
    ClearModalRequests();
    if (c.answered) PushModalAnswer(ModalAnswer{c.entry, {}, "colorpalette"});
    if (c.chooser)
      PushModalAnswer(ModalAnswer{
          IDOK, {{ANSWER_COLOR_RED, "250"}, {ANSWER_COLOR_GREEN, "20"}, {ANSWER_COLOR_BLUE, "30"}}, "color"});
    d.color.Click();
    EXPECT_EQ(d.color.GetColor(), c.after) << c.what;
    EXPECT_EQ(d.clicks.size(), c.heard ? 1u : 0u) << c.what;
    // No queued answer may be left over, so in the Other case both the palette answer and the
    // chooser answer were consumed.
    EXPECT_EQ(PendingModalAnswerCount(), 0) << c.what;
    ASSERT_FALSE(GetModalRequests().empty()) << c.what;
    EXPECT_EQ(GetModalRequests()[0].kind, "colorpalette") << c.what;
    // The palette request carries the Other text, which is empty when the entry is not offered.
    EXPECT_EQ(GetModalRequests()[0].text, c.other) << c.what;
  }
}

TEST_F(ImageButtons, PictureButtonShowsABitmapResource) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Create(kButtonsDialog));
  // Resource 99999 fails to load and leaves the button without an image. Resource 400 then loads,
  // and the face shows it as a 30 by 20 icon.
  EXPECT_FALSE(d.picture.SetImage(99999u));
  EXPECT_FALSE(d.picture.HasImage());
  ASSERT_TRUE(d.picture.SetImage(400u));
  auto* face = qobject_cast<QPushButton*>(d.picture.GetFace());
  ASSERT_NE(face, nullptr);
  EXPECT_FALSE(face->icon().isNull());
  EXPECT_EQ(face->iconSize(), QSize(30, 20));
  // Its tooltip, and its clicks as any push button's.
  d.picture.SetTooltip("Add a class");
  EXPECT_EQ(face->toolTip().toStdString(), "Add a class");
}

TEST_F(ImageButtons, ButtonTracksHoverAndAPressThatLeavesAndComesBack) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Create(kButtonsDialog));
  // The dialog is shown and its queue emptied before any mouse input is fed in.
  d.ShowWindow(SW_SHOW);
  RunUntilIdle();
  HWND h = d.picture.GetSafeHwnd();
  RECT r;
  d.picture.GetClientRect(&r);
  // in is the button's centre in client coordinates; out lies 5 pixels past its bottom-right
  // corner, outside the button.
  POINT in{r.right / 2, r.bottom / 2}, out{r.right + 5, r.bottom + 5};
  auto* face = qobject_cast<QPushButton*>(d.picture.GetFace());
  ASSERT_NE(face, nullptr);

  MouseMove(h, in);
  RunUntilIdle();
  EXPECT_TRUE(d.picture.IsHover());
  EXPECT_TRUE(d.picture.IsHighlighted());
  // The leave message is sent directly and handled at once, so no RunUntilIdle is needed before
  // the check.
  d.picture.SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(d.picture.IsHighlighted());

  // Pressed: pushed while over it, not while away; released over it, a click.
  MouseDown(h, in);
  RunUntilIdle();
  EXPECT_TRUE(d.picture.IsPushed());
  EXPECT_TRUE(face->isDown());
  // The press takes the mouse capture, which is why the button still hears moves outside it and
  // the release. The capture is given up after the release.
  EXPECT_EQ(GetCapture(), h);
  MouseMove(h, out, MK_LBUTTON);
  RunUntilIdle();
  EXPECT_FALSE(d.picture.IsPushed());
  EXPECT_FALSE(face->isDown());
  MouseMove(h, in, MK_LBUTTON);
  RunUntilIdle();
  EXPECT_TRUE(d.picture.IsPushed());
  MouseUp(h, in);
  RunUntilIdle();
  EXPECT_EQ(d.clicks, std::vector<std::string>{"picture"});
  EXPECT_FALSE(d.picture.IsPushed());
  EXPECT_EQ(GetCapture(), nullptr);
  // Released away from it: no click.
  d.clicks.clear();
  // Both messages are queued before either is processed. The release away from the button ends the
  // press without a click.
  MouseDown(h, in);
  MouseUp(h, out);
  RunUntilIdle();
  EXPECT_TRUE(d.clicks.empty());

  // The flat styles show on the face.
  for (int32_t style : {int32_t(CMFCButton::BUTTONSTYLE_FLAT), int32_t(CMFCButton::BUTTONSTYLE_3D)}) {
    d.picture.SetFlatStyle(style);
    // Only BUTTONSTYLE_3D leaves the face raised; the flat style makes it flat.
    EXPECT_EQ(face->isFlat(), style != CMFCButton::BUTTONSTYLE_3D);
  }
}

}  // namespace
