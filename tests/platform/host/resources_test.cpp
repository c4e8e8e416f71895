/*
 * Checks the resource layer against the program's built-in resources. Accelerators, menus, images
 * and bitmaps are looked up by numeric id, with nullptr for unknown ids. Repeated loads of
 * accelerators and cursors return the same handle. The cursor calls keep their show and wait
 * counters. Message boxes take answers queued in advance through the modal script and record each
 * request; when unanswered boxes are allowed, they fall to the default button instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/cursors.h"
#include "platform/host/message_box.h"
#include "platform/host/modal_script.h"
#include "platform/host/resources.h"
#include "platform/host/virtual_keys.h"
#include "tests/support_host/host_harness.h"

using namespace host_test;

namespace {
class Resources : public HostTest {};
}  // namespace

TEST_F(Resources, MainAcceleratorTableHoldsItsEntries) {
  HACCEL table = LoadAccelerators(128);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(LoadAccelerators(128), table);  // loaded once
  EXPECT_EQ(LoadAccelerators(9999), nullptr);
  // With a null buffer the call returns the entry count without copying, which sizes the vector
  // below.
  EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 104);
  std::vector<ACCEL> entries(104);
  CopyAcceleratorTable(table, entries.data(), 104);
  // Only the Shift, Control and Alt bits are compared, so other bits in fVirt do not affect a
  // match; the first matching entry's command is returned, or -1 when none match.
  auto find = [&](uint16_t key, uint8_t mods) -> int {
    for (const ACCEL& a : entries)
      if (a.key == key && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods) return a.cmd;
    return -1;
  };
  struct Case {
    uint16_t key;
    uint8_t mods;
    int cmd;
  } cases[] = {
      {'N', FCONTROL, 57600},         {VK_BACK, FCONTROL, 57636},   {0xDC, FCONTROL, 32930},
      {(VK_F1 + 6), 0, 32816},              {(VK_F1 + 6), FALT, 33079},         {'0', FALT | FSHIFT, 10140},
      {'9', FALT | FSHIFT, 10149},    {VK_TAB, FSHIFT, 33794},      {VK_BACK, FALT | FSHIFT, 32854},
      {VK_PRIOR, FCONTROL, 33806},    {VK_INSERT, FSHIFT, 57637},   {'N', 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(find(c.key, c.mods), c.cmd) << c.key;
}

TEST_F(Resources, MenusAndPictures) {
  const MenuResourceItem* menu = FindMenuResource(128);
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> titles;
  // Every top-level item of the main menu must be a popup.
  for (const auto& item : menu->items) {
    EXPECT_TRUE(item.flags & MF_POPUP);
    titles.push_back(item.text);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&View", "Contour", "&Glyph", "&Metrics", "&Tools", "&Window",
                                              "&Help"}));
  EXPECT_EQ(FindMenuResource(1), nullptr);

  const ImageResource* icon = FindImageResource(RT_ICON, 128);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width, 16);
  EXPECT_EQ(icon->pixels[0] >> 24, 0u);  // transparent corner
  const ImageResource* pen = FindImageResource(RT_CURSOR, 170);
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(pen->hotX, 1);
  EXPECT_EQ(pen->hotY, 14);
  EXPECT_EQ(FindImageResource(RT_BITMAP, 170), nullptr);
}

TEST_F(Resources, CursorsShowCountAndWaitCursor) {
  HCURSOR pen = LoadCursor(170);
  ASSERT_NE(pen, nullptr);
  // A second load returns the same handle, and GetCursorId maps the handle back to its id.
  EXPECT_EQ(LoadCursor(170), pen);
  EXPECT_EQ(GetCursorId(pen), 170u);
  HCURSOR arrow = LoadStandardCursor(IDC_ARROW);
  EXPECT_EQ(LoadCursor(IDC_ARROW), arrow);
  EXPECT_EQ(LoadCursor(12345), nullptr);
  HCURSOR old = SetCursor(pen);
  EXPECT_EQ(GetCursor(), pen);
  SetCursor(old);

  // The counter starts at 0 and each call returns its new value: hiding twice reaches -2, and
  // showing twice returns to 0.
  EXPECT_EQ(ShowCursor(0), -1);
  EXPECT_EQ(ShowCursor(0), -2);
  EXPECT_EQ(ShowCursor(1), -1);
  EXPECT_EQ(ShowCursor(1), 0);

  BeginWaitCursor();
  BeginWaitCursor();
  EndWaitCursor();
  EXPECT_EQ(GetWaitCursorCount(), 1);
  EndWaitCursor();
  EndWaitCursor();  // one end too many does not go below zero
  EXPECT_EQ(GetWaitCursorCount(), 0);
}

namespace {
// A window whose cursor is set over its client area by the default handling.
class WithCursor : public CWnd {};
}  // namespace

TEST_F(Resources, DefaultSetCursorShowsTheClassCursor) {
  WithCursor w;
  CreateShown(w, {0, 0, 50, 50});
  // The class cursor is set after creation; the mouse move then runs the default cursor handling
  // over the client area, which picks it.
  w.SetClassCursor(LoadCursor(171));
  MouseMove(w.GetSafeHwnd(), {10, 10});
  EXPECT_EQ(GetCursorId(GetCursor()), 171u);
}

TEST_F(Resources, MessageBoxesTakeTheirAnswersInOrderAndAreRecorded) {
  // Answers are used first in, first out: the first box gets IDNO and the second IDCANCEL.
  AnswerNextModal(IDNO);
  AnswerNextModal(IDCANCEL);
  EXPECT_EQ(MessageBox(nullptr, "Save changes?", "Quorvin Werkal", MB_YESNOCANCEL), IDNO);
  EXPECT_EQ(AfxMessageBox("Really?", MB_OKCANCEL), IDCANCEL);
  const auto& requests = GetModalRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].text, "Save changes?");
  EXPECT_EQ(requests[1].caption, "Quorvin Werkal");  // string 128
  EXPECT_EQ(requests[1].type, MB_OKCANCEL);
}

TEST_F(Resources, UnansweredBoxesAnswerTheDefaultButtonHeadless) {
  // Without this, a box with no queued answer would not fall back to its default button.
  AllowUnansweredModal();
  struct Case {
    uint32_t type;
    int32_t expected;
  } cases[] = {{MB_OK, IDOK},
               {MB_YESNO, IDYES},
               {MB_YESNO | MB_DEFBUTTON2, IDNO},
               {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
               {MB_OKCANCEL | MB_DEFBUTTON3, IDOK}};  // no third button: the first
  for (const Case& c : cases) EXPECT_EQ(MessageBox(nullptr, "x", "y", c.type), c.expected) << c.type;
  // The request is still recorded, marked as not answered by the script.
  EXPECT_FALSE(GetModalRequests().back().answered);
  int beeps = GetBeepCount();
  MessageBeep(MB_ICONHAND);
  EXPECT_EQ(GetBeepCount(), beeps + 1);
}

TEST_F(Resources, NoteSheetBlitsWithItsMask) {
  HBITMAP sheet = LoadBitmap(400);
  ASSERT_NE(sheet, nullptr);
  BITMAP info;
  ASSERT_NE(GetObject(sheet, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 30);  // three 10 x 10 marks over their mask row
  EXPECT_EQ(info.bmHeight, 20);
  EXPECT_EQ(LoadBitmap(9999), nullptr);

  CWnd w;
  CreateShown(w, {0, 0, 20, 20});
  w.SetBackgroundColor(RGB(128, 128, 128));
  // Invalidating with erase and painting at once fills the window with the grey background before
  // anything is blitted.
  w.Invalidate(1);
  w.UpdateWindow();
  HDC dc = GetDC(w.GetSafeHwnd());
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, sheet);
  // The mask row (y 10..19) is ANDed first and the mark row (y 0..9) ORed on top; the checks below
  // show the grey surviving outside the mark and the mark's own colours inside.
  BitBlt(dc, 5, 5, 10, 10, source, 0, 10, SRCAND);
  BitBlt(dc, 5, 5, 10, 10, source, 0, 0, SRCPAINT);
  SelectObject(source, old);
  DeleteDC(source);
  ReleaseDC(w.GetSafeHwnd(), dc);
  DeleteObject(sheet);
  QImage image = CaptureWindow(w.GetSafeHwnd());
  EXPECT_EQ(image.pixel(5 + 9, 5 + 0), qRgb(128, 128, 128));  // outside the mark: transparent
  EXPECT_EQ(image.pixel(5 + 3, 5 + 3), qRgb(0xE0, 0x20, 0x20));  // inside
  EXPECT_EQ(image.pixel(5 + 1, 5 + 1), qRgb(0x40, 0x40, 0x40));  // its border
  EXPECT_EQ(image.pixel(2, 2), qRgb(128, 128, 128));
  EXPECT_NE(LoadIcon(128), nullptr);
  w.SetIcon(LoadIcon(128));
}
