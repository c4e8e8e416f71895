// The main frame's internal messages and start-up, with MDI children that
// record what reaches them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/app_profile.h"
#include "app/recent_file_list.h"
#include "files/font_list.h"
#include "files/native/vfb_font.h"
#include "formats/opentype/otf_font.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/font.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window_queue.h"
#include "platform/host/host_window.h"
#include "platform/host/keyboard_customize.h"
#include "render/view_resources.h"
#include "tests/app/app_test_support.h"
#include "tests/formats/opentype/otf_fixtures.h"

namespace {

using app_test::AppTest;
using app_test::TakeMessages;
using app_test::WriteFont;

// A document window that logs the messages it gets and answers its kind.
class RecordingChild : public CMDIChildWnd {
 public:
  std::vector<std::pair<UINT, WPARAM>> log;
  LRESULT glyph = -1;
  std::string name;
  std::vector<std::string>* trace = nullptr;  // shared: the order of delivery

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message >= 2024 && message <= 2107) {
      log.emplace_back(message, wparam);
      if (trace != nullptr) trace->push_back(name);
    }
    if (message == QVWINDOW_GETGLYPH) return glyph;
    if (message == QVWINDOW_GETKIND) return 1971;
    return CMDIChildWnd::WindowProc(message, wparam, lparam);
  }
};

class MainFrame : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
  }
};

// Every view draws with the objects the main window makes before any view
// exists; they go with the program's end.
TEST_F(MainFrame, MakesTheSharedViewObjectsBeforeAnyView) {
  VIEW_RESOURCES* resources = ViewResources();
  ASSERT_NE(nullptr, resources);
  for (int32_t i = 0; i < 7; ++i) EXPECT_NE(nullptr, resources->Font(i)) << "font " << i;
  EXPECT_NE(nullptr, resources->Bitmap(2));  // the rulers' metric marks
  app->ExitInstance();
  app.reset();
  EXPECT_EQ(nullptr, ViewResources());
}

TEST_F(MainFrame, BroadcastGoesActiveChildFirstThenDownTheOrder) {
  // Without a child nothing is sent and the glyph query answers -1.
  EXPECT_EQ(Frame().SendMessage(QVGLYPH_GETCURRENT), -1);
  RecordingChild first, second, third;
  ASSERT_TRUE(first.Create("first", &Frame()));
  ASSERT_TRUE(second.Create("second", &Frame()));
  ASSERT_TRUE(third.Create("third", &Frame()));
  first.MDIActivate();  // order: first, third, second
  second.glyph = 7;
  first.glyph = 12;
  Frame().SendMessage(QVGLYPH_UPDATE, WPARAM(-1), 0);
  Frame().SendMessage(QVGLYPH_BATCHITEM, 3, 0);
  const std::pair<UINT, WPARAM> update{QVGLYPH_UPDATE, WPARAM(-1)}, item{QVGLYPH_BATCHITEM, 3};
  for (RecordingChild* c : {&first, &second, &third}) EXPECT_EQ(c->log, (std::vector<std::pair<UINT, WPARAM>>{update, item}));
  // The order of delivery: the active child, then front to back.
  std::vector<std::string> order;
  first.name = "first";
  second.name = "second";
  third.name = "third";
  for (RecordingChild* c : {&first, &second, &third}) c->trace = &order;
  Frame().BroadcastToChildren(QVKEYBOARD_CHANGED, 1, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third", "second"}));
  // The glyph query goes to the active child.
  EXPECT_EQ(Frame().SendMessage(QVGLYPH_GETCURRENT), 12);
  first.DestroyWindow();
  second.DestroyWindow();
  third.DestroyWindow();
}

TEST_F(MainFrame, FontQueriesAnswerNoneOutsideTheList) {
  WriteFont(fonts + "a.vfb", "Alpha");
  struct QUERY {
    UINT message;
    WPARAM wparam;
    bool some;  // answered with a font (or index 0) once a.vfb is open
  };
  const QUERY queries[] = {
      {QVFONT_GET, WPARAM(-1), false}, {QVFONT_GET, WPARAM(-5), false}, {QVFONT_GET, 1, false},
      {QVFONT_GET, 0, true},           {QVFONT_GETCURRENT, 0, true},
  };
  for (const QUERY& q : queries) EXPECT_EQ(Frame().SendMessage(q.message, q.wparam), 0) << q.message;
  EXPECT_EQ(Frame().SendMessage(QVFONT_GETCURRENTINDEX), -1);
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), 0), 1);
  for (const QUERY& q : queries)
    EXPECT_EQ(Frame().SendMessage(q.message, q.wparam), q.some ? LRESULT(Fonts().GetFont(0)) : 0) << q.message;
  EXPECT_EQ(Frame().SendMessage(QVFONT_GETCURRENTINDEX), 0);
  // The font window opened with the font answers for it: in names mode the
  // font's encoding id; a font no window shows gets -1.
  const FONT* font = Fonts().GetFont(0);
  if (font->mode == 1) EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryWindowView, 0), font->encoding_id);
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryWindowView, 1), -1);
}

TEST_F(MainFrame, FrameQueriesAndTheNewFontNotice) {
  struct QUERY {
    WPARAM sub;
    LPARAM argument;
    LRESULT answer;
  };
  // No font open, no child window.
  const QUERY empty[] = {{kQueryFontCount, 0, 0}, {8, 0, 0},           {1002, 0, 0},
                         {kQueryWindowView, 0, -1}, {kQueryWindowView, -1, -1}, {kQueryActiveChild, 0, 0},
                         {kQueryActiveChildSelection, 0, 0}, {kQueryActiveGlyphFrame, 0, 0},
                         {kQueryGlyphByName, LPARAM("A"), -1}, {kQueryMastersSelected, 0, -1}};
  for (const QUERY& q : empty) EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, q.sub, q.argument), q.answer) << q.sub;
  // A font handed to the frame joins the list and becomes current.
  auto font = rich_font::Make(1);
  FONT* added = font.release();
  Frame().SendMessage(QVFRAME_NOTIFY, kNotifyAddFont, LPARAM(added));
  ASSERT_EQ(Fonts().Count(), 1);
  EXPECT_EQ(Fonts().GetCurrentFont(), added);
  FONT other(1);
  const QUERY one[] = {{kQueryFontCount, 0, 1},
                       {kQueryIsOpenFont, LPARAM(added), 1},
                       {kQueryIsOpenFontToo, LPARAM(added), 1},
                       {kQueryIsOpenFont, LPARAM(&other), 0},
                       {kQueryGlyphByName, LPARAM("V"), 1},
                       {kQueryGlyphByName, LPARAM("nothing"), -1}};
  for (const QUERY& q : one) EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, q.sub, q.argument), q.answer) << q.sub;
  // A glyph window active: it is the active glyph frame.
  RecordingChild glyph;
  ASSERT_TRUE(glyph.Create("glyph", &Frame()));
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryActiveChild, 0), LRESULT(static_cast<CMDIChildWnd*>(&glyph)));
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryActiveGlyphFrame, 0), LRESULT(static_cast<CMDIChildWnd*>(&glyph)));
  EXPECT_EQ(Frame().SendMessage(QVFRAME_QUERY, kQueryActiveChildSelection, 0), 1);
  // Focus back to the view goes to the active child.
  glyph.log.clear();
  Frame().SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
  EXPECT_EQ(glyph.log, (std::vector<std::pair<UINT, WPARAM>>{{QVFRAME_NOTIFY, kNotifyFocusView}}));
  glyph.DestroyWindow();
}

TEST_F(MainFrame, CommandLineFilesOpenInOrder) {
  WriteFont(fonts + "a.vfb", "Alpha");
  WriteFont(fonts + "b.vfb", "Beta");
  app->ExitInstance();
  app.reset();
  ASSERT_TRUE(Start({fonts + "b.vfb", fonts + "a.vfb", fonts + "b.vfb"}));
  ASSERT_EQ(Fonts().Count(), 2);
  EXPECT_STREQ(Fonts().GetFont(0)->GetFontName(), "Beta");
  EXPECT_STREQ(Fonts().GetFont(1)->GetFontName(), "Alpha");
  EXPECT_EQ(CommandLineFiles.size(), 3u);
  // Remembered in the recent-file list as File Open remembers, newest first;
  // the file already open is not opened again.
  EXPECT_EQ(Frame().RecentFiles().GetSize(), 2);
  EXPECT_EQ(Frame().Profile().GetProfileString("Recent File List", "File1", ""), fonts + "a.vfb");
  EXPECT_EQ(Frame().Profile().GetProfileString("Recent File List", "File2", ""), fonts + "b.vfb");
}

TEST_F(MainFrame, CaptionNamesTheCurrentFont) {
  WriteFont(fonts + "a.vfb", "Alpha");
  char caption[256] = {};
  GetWindowText(Frame().GetSafeHwnd(), caption, 256);
  EXPECT_STREQ(caption, "Quorvin Werkal");
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), 0), 1);
  GetWindowText(Frame().GetSafeHwnd(), caption, 256);
  EXPECT_STREQ(caption, "Quorvin Werkal - Alpha");
  Frame().SendMessage(QVGLYPH_SAVEUNDO, 0, 0);
  EXPECT_EQ(Fonts().GetCurrentFont()->modified, 1);
  GetWindowText(Frame().GetSafeHwnd(), caption, 256);
  EXPECT_STREQ(caption, "Quorvin Werkal - Alpha *");
}

TEST_F(MainFrame, StatusTextSameIdDoesNothing) {
  CStatusBar* bar = Frame().GetStatusBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(Frame().SendMessage(QVSTATUS_SETTEXT, 0, LPARAM("Autosaving...")), 57345);
  EXPECT_EQ(bar->GetPaneText(0), "Autosaving...");
  EXPECT_EQ(Frame().SendMessage(QVSTATUS_SETTEXT, 57345, 0), 0);
  EXPECT_EQ(bar->GetPaneText(0), std::string(GetStringText(57345)));
  // The id shown already: nothing changes, 0 comes back.
  bar->SetPaneText(0, "changed behind");
  EXPECT_EQ(Frame().SendMessage(QVSTATUS_SETTEXT, 57345, 0), 0);
  EXPECT_EQ(bar->GetPaneText(0), "changed behind");
  // wparam 0 always sets the text; no text leaves the pane empty.
  Frame().SendMessage(QVSTATUS_SETTEXT, 0, 0);
  EXPECT_EQ(bar->GetPaneText(0), "");
}

TEST_F(MainFrame, RegisteredMessagesAreDistinctAndStable) {
  const UINT numbers[] = {QVPOPUPMENU_STATUS, QVTOOLBAR_RESETTOOLBAR, QVTOOLBAR_RESETMENU, QVTOOLBAR_CUSTOMIZE};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_GE(numbers[i], 0xC000u);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(numbers[i], numbers[j]);
  }
  EXPECT_EQ(RegisterWindowMessage("QVTOOLBAR_RESETMENU"), QVTOOLBAR_RESETMENU);
  EXPECT_EQ(Frame().SendMessage(QVTOOLBAR_RESETMENU, 128, 0), 0);
}

TEST_F(MainFrame, QuitsOnlyAfterAFinishedClose) {
  // Nothing modified: the close box closes, saves the settings and ends.
  WriteFont(fonts + "a.vfb", "Alpha");
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), 0), 1);
  Frame().SendMessage(WM_CLOSE);
  EXPECT_TRUE(Frame().Closed());
  EXPECT_EQ(Fonts().Count(), 0);
  EXPECT_TRUE(std::filesystem::exists(root + "config/Quorvin/profile"));
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(MainFrame, PersonsKeysComeBackAfterARestart) {
  const ACCEL ctrlQ{FVIRTKEY | FCONTROL, 'Q', 57601};
  std::vector<ACCEL> keys = GetFrameAccelerators(Frame());
  ASSERT_FALSE(keys.empty());  // the frame's table 128
  const size_t first = keys.size();
  keys.push_back(ctrlQ);
  SetFrameAccelerators(Frame(), keys);
  Frame().SendMessage(WM_CLOSE);
  ASSERT_TRUE(Frame().Closed());
  app->ExitInstance();
  app.reset();
  ASSERT_TRUE(Start());
  std::vector<std::string> texts;
  for (const ACCEL& k : GetFrameAccelerators(Frame())) texts.push_back(AcceleratorKeyText(k) + " " + std::to_string(k.cmd));
  ASSERT_EQ(texts.size(), first + 1);
  EXPECT_EQ(texts.back(), "Ctrl+Q 57601");
  // Put back, the keys are the resource's again after the next restart.
  ResetFrameAccelerators(Frame());
  Frame().SendMessage(WM_CLOSE);
  app->ExitInstance();
  app.reset();
  ASSERT_TRUE(Start());
  EXPECT_EQ(GetFrameAccelerators(Frame()).size(), first);
}

}  // namespace

namespace {

using app_test::AppTest;

class OpenRoads : public AppTest {};

// The command line and a drop on the main frame go the same way as File >
// Open: an OpenType file opens, an unknown type is reported from the
// command line and passed over silently when dropped.
TEST_F(OpenRoads, CommandLineAndDropOpenTheSameFont) {
  const std::string sans = test_files::ReadFile("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
  test_files::WriteFile(fonts + "Sans.otf", sans);
  test_files::WriteFile(fonts + "notes.txt", "text");
  ASSERT_TRUE(Start({fonts + "Sans.otf", fonts + "notes.txt"}));
  ASSERT_EQ(Fonts().Count(), 1);
  EXPECT_EQ(Fonts().GetFont(0)->GlyphCount(), 681);
  const std::vector<std::string> messages = app_test::TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("cannot open files of this type"), std::string::npos) << messages[0];

  DropFonts();
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(QString::fromStdString(fonts + "Sans.otf")),
                 QUrl::fromLocalFile(QString::fromStdString(fonts + "notes.txt"))});
  QWidget* widget = Frame().GetHostWindow()->widget.data();
  QDragEnterEvent enter(QPoint(20, 60), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 60), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &drop);
  host_test::RunUntilIdle();
  ASSERT_EQ(Fonts().Count(), 1);
  EXPECT_EQ(Fonts().GetFont(0)->GlyphCount(), 681);
  EXPECT_TRUE(app_test::TakeMessages().empty());
}

// A font file carrying the program's own native data opens from it, and
// the user is told that the visible tables were not read.
TEST_F(OpenRoads, StoredNativeDataIsOpenedAndSaid) {
  ASSERT_TRUE(Start());
  app_test::WriteFont(fonts + "stored.vfb", "Stored");
  const std::string payload = test_files::ReadFile(fonts + "stored.vfb");
  const std::string sans = test_files::ReadFile("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
  test_files::WriteFile(fonts + "Stored.ttf", otf_test::WithPrivateTable(sans, payload));
  app_test::TakeMessages();
  ASSERT_EQ(Frame().OpenFontFile((fonts + "Stored.ttf").c_str(), 0), 1);
  EXPECT_STREQ(Fonts().GetCurrentFont()->GetFontName(), "Stored");
  const std::vector<std::string> messages = app_test::TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("was opened from the font data this program stored in it"), std::string::npos)
      << messages[0];
}

// A font whose GPOS is damaged opens with what its layout held before the
// fault, and the user is told which table failed and where.
TEST_F(OpenRoads, DamagedLayoutTableOpensAndIsNamed) {
  ASSERT_TRUE(Start());
  std::string sans = test_files::ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_FALSE(sans.empty());
  const uint16_t tables = uint16_t(uint8_t(sans[4]) << 8 | uint8_t(sans[5]));
  for (uint16_t i = 0; i < tables; i++) {
    if (sans.compare(12 + 16 * i, 4, "GPOS") != 0) continue;
    size_t at = 0;
    for (int k = 0; k < 4; k++) at = at << 8 | uint8_t(sans[12 + 16 * i + 8 + k]);
    sans[at + 8] = char(0xFF);  // the LookupList offset, past the table
    sans[at + 9] = char(0xF0);
  }
  test_files::WriteFile(fonts + "Damaged.ttf", sans);
  app_test::TakeMessages();
  ASSERT_EQ(Frame().OpenFontFile((fonts + "Damaged.ttf").c_str(), 0), 1);
  ASSERT_NE(Fonts().GetCurrentFont(), nullptr);
  const std::vector<std::string> messages = app_test::TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("GPOS"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("The font was opened."), std::string::npos) << messages[0];
}

}  // namespace
