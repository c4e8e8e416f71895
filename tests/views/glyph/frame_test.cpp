// The glyph window frame in the headless host: a test main frame answers
// the font queries and records what the glyph windows tell it.
#include "views/glyph/edit_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/profile.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/image_buttons.h"
#include "platform/host/resources.h"
#include "platform/host/message_box.h"
#include "platform/host/modal_script.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/files/native/rich_font.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"
#include "views/glyph/commands.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_profile.h"
#include "views/glyph/meter_bar.h"
#include "views/glyph/tool.h"
#include "tests/support/options_guard.h"

namespace {

using host_test::Sent;

// The program's main frame as far as glyph windows talk to it.
using MainFrame = host_test::RecordingMainFrame;

// A tool that records what the frame asks of it.
class RecordingTool : public TOOL {
 public:
  RecordingTool(CEditWnd* canvas, std::vector<std::string>* log) : TOOL(canvas, nullptr), log_(log) {}
  void OnGlyphChanging(int32_t index) override { log_->push_back("changing " + std::to_string(index)); }
  void OnGlyphChanged() override { log_->push_back("changed"); }
  void Finish() override {
    log_->push_back("finish");
    TOOL::Finish();
  }
  void OnToolCommand(UINT id, int32_t code) override { log_->push_back("tool " + std::to_string(id) + " " + std::to_string(code)); }
  BOOL OnCommand(UINT id, int32_t, LPARAM) override { return id == 33000; }

 private:
  std::vector<std::string>* log_;
};

// A closed box of one master from (x0, y0) to (x1, y1).
GLYPH* BoxGlyph(const char* name, int32_t masters, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  GLYPH* g = new GLYPH(masters);
  g->SetName(name, 0);
  g->AddNode(rich_font::Node(masters, nMOVE, x0, y0).Node());
  g->AddNode(rich_font::Node(masters, nLINE, x1, y0).Node());
  g->AddNode(rich_font::Node(masters, nLINE, x1, y1).Node());
  g->AddNode(rich_font::Node(masters, nLINE, x0, y1).Node());
  for (int32_t m = 0; m < masters; ++m) g->advance[m] = SHORTPOINT(int16_t(x1 + 50), 0);
  return g;
}

// Glyphs a, b, c (c places a as a component), d; cells by index.
std::unique_ptr<FONT> MakeFont(const char* name, int32_t masters = 1) {
  auto font = std::make_unique<FONT>(1);
  if (masters >= 2) font->design_space->AddAxis("Weight");
  font->design_space->master_count = masters;
  if (name != nullptr) StrAssign(&font->info.full_name, name);
  font->info.upm = 1000;
  WEIGHTVECTOR weights(masters);
  font->info.weight_vector.Copy(&weights);
  for (int32_t m = 0; m < masters; ++m) {
    font->hinting_sets.masters[m].ascender = 750 + 100 * m;
    font->hinting_sets.masters[m].descender = -250 - 100 * m;
  }
  GLYPH* glyphs[4] = {BoxGlyph("a", masters, 100, 0, 500, 700), BoxGlyph("b", masters, 0, 0, 300, 500),
                      BoxGlyph("c", masters, 0, 0, 10, 10), BoxGlyph("d", masters, 50, -100, 450, 650)};
  glyphs[2]->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 0;
  glyphs[2]->components->Append(&component, 1);
  for (GLYPH* g : glyphs) font->glyphs->Append(&g, 1);
  font->MapIndexCells();
  return font;
}

class GlyphFrame : public host_test::HostTest {
 protected:
  void SetUp() override {
    host_test::HostTest::SetUp();
    GlobalOptions().EditZoomMode = 1;
    // The shared view objects, as the main window makes them at start-up.
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    profile = std::make_unique<Profile>(folder.Path());
    SetGlyphWindowProfile(profile.get(), "Werkal 5");
    font = MakeFont("Test Sans");
    main.fonts = {font.get()};
    ASSERT_TRUE(main.Start());
  }
  void TearDown() override {
    main.Close();
    SetGlyphWindowProfile(nullptr, std::string());
    SetViewResources(nullptr);
    resources.reset();
    host_test::HostTest::TearDown();
  }

  // A glyph window as the main frame opens it.
  FGEDIT* Open(int32_t fontIndex, int32_t glyph) {
    FGEDIT* frame = new FGEDIT;
    frame->m_fontIndex = fontIndex;
    EXPECT_TRUE(frame->Create("Glyph", &main));
    frame->SendMessage(QVWINDOW_SETFONT, WPARAM(fontIndex), 0);
    frame->SendMessage(QVWINDOW_SETGLYPH, WPARAM(glyph), 0);
    frame->SendMessage(QVFRAME_NOTIFY, 2006, 0);
    host_test::RunUntilIdle();
    return frame;
  }
  static bool Alive(HWND h) { return IsWindow(h); }

  OptionsGuard options;
  std::unique_ptr<VIEW_RESOURCES> resources;
  test_files::TempFolder folder;
  std::unique_ptr<Profile> profile;
  std::unique_ptr<FONT> font;
  std::unique_ptr<FONT> extra;  // a second font, alive as long as the windows
  MainFrame main;
};

TEST_F(GlyphFrame, OpensTitledAndAnswersItsQueries) {
  FGEDIT* frame = Open(0, 1);
  const HWND h = frame->GetSafeHwnd();
  EXPECT_EQ("Glyph - b from Test Sans", frame->GetWindowText());
  EXPECT_EQ(1971, ::SendMessage(h, QVWINDOW_GETKIND, 0, 0));
  EXPECT_EQ(0, ::SendMessage(h, QVWINDOW_GETFONT, 0, 0));
  EXPECT_EQ(reinterpret_cast<LRESULT>(font.get()), ::SendMessage(h, QVWINDOW_GETFONT, 1, 0));
  EXPECT_EQ(1, ::SendMessage(h, QVWINDOW_GETGLYPH, 0, 0));
  EXPECT_EQ(0, ::SendMessage(h, QVWINDOW_GETMASTER, 0, 0));
  EXPECT_EQ(font->GetGlyph(1), frame->GetCanvas()->m_glyph);
  // Another glyph keeps the base title; a font without a name says so.
  ::SendMessage(h, QVWINDOW_SETGLYPH, 3, 0);
  EXPECT_EQ("Glyph - d from Test Sans", frame->GetWindowText());
  StrFree(&font->info.full_name);
  ::SendMessage(h, QVWINDOW_SETGLYPH, 0, 0);
  EXPECT_EQ("Glyph - a from unnamed font", frame->GetWindowText());
  // The frame told the main frame of the glyph it shows.
  EXPECT_FALSE(main.Of(QVFRAME_NOTIFY).empty());
  EXPECT_EQ(1, int32_t(main.Of(QVFRAME_SETSTATE).back().lparam));
}

// The corner buttons' pictures exist in both states of each button, and a
// new window's buttons show theirs.
TEST_F(GlyphFrame, CornerButtonsShowTheirPictures) {
  for (uint32_t id : {604u, 605u, 613u, 614u, 615u, 616u, 649u, 650u}) {
    SCOPED_TRACE(id);
    const ImageResource* r = FindImageResource(RT_BITMAP, id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, 12);
    EXPECT_EQ(r->height, 12);
    EXPECT_EQ(r->bitsPerPixel, 32);
  }
  FGEDIT* frame = Open(0, 1);
  for (int32_t control : {33526, 33611, 59559, 33651}) {
    SCOPED_TRACE(control);
    auto* button = dynamic_cast<CMFCButton*>(frame->GetDlgItem(control));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->HasImage());
  }
}

TEST_F(GlyphFrame, SetFontKeepsTheIndexItWasGiven) {
  // The main frame's current font is another one than the window shows.
  extra = MakeFont("Second Serif");
  FONT* second = extra.get();
  main.fonts.push_back(second);
  main.current = 0;
  FGEDIT* frame = Open(1, 0);
  EXPECT_EQ(1, frame->m_fontIndex);
  EXPECT_EQ(second, frame->GetCanvas()->m_font);
  EXPECT_EQ("Glyph - a from Second Serif", frame->GetWindowText());
  // A font that is not there leaves the window without a font.
  frame->SendMessage(QVWINDOW_SETFONT, 7, 0);
  EXPECT_EQ(-1, frame->m_fontIndex);
  EXPECT_EQ(nullptr, frame->GetCanvas()->m_font);
}

TEST_F(GlyphFrame, DeletedGlyphsRenumberOrCloseTheWindow) {
  FGEDIT* frame = Open(0, 2);
  const HWND h = frame->GetSafeHwnd();
  const LPARAM f = reinterpret_cast<LPARAM>(font.get());
  auto other = MakeFont("Other");
  ::SendMessage(h, QVGLYPH_DELETED, 0, reinterpret_cast<LPARAM>(other.get()));
  EXPECT_EQ(2, frame->GetCanvas()->m_glyphIndex);  // another font: ignored
  ::SendMessage(h, QVGLYPH_DELETED, 0, f);
  EXPECT_EQ(1, frame->GetCanvas()->m_glyphIndex);  // below: one lower
  ::SendMessage(h, QVGLYPH_DELETED, 3, f);
  EXPECT_EQ(1, frame->GetCanvas()->m_glyphIndex);  // above: unchanged
  ::SendMessage(h, QVGLYPH_DELETED, 1, f);
  host_test::RunUntilIdle();
  EXPECT_FALSE(Alive(h));
}

TEST_F(GlyphFrame, RemapCarriesItsLengthAndAnIndexPastItIsRemoved) {
  const LPARAM f = reinterpret_cast<LPARAM>(font.get());
  FGEDIT* frame = Open(0, 2);
  HWND h = frame->GetSafeHwnd();
  const int32_t table[4] = {3, 2, 0, 1};
  GLYPH_RENUMBERING renumbering{table, 4};
  ::SendMessage(h, QVGLYPH_REMAP, reinterpret_cast<WPARAM>(&renumbering), f);
  EXPECT_EQ(0, frame->GetCanvas()->m_glyphIndex);
  // A table of two entries does not cover glyph 2: it counts as removed,
  // and nothing past the table is read.
  frame->GetCanvas()->m_glyphIndex = 2;
  GLYPH_RENUMBERING shortTable{table, 2};
  ::SendMessage(h, QVGLYPH_REMAP, reinterpret_cast<WPARAM>(&shortTable), f);
  host_test::RunUntilIdle();
  EXPECT_FALSE(Alive(h));
}

TEST_F(GlyphFrame, FontCloseRenumbersOrClosesAndALockedWindowStaysOpen) {
  FGEDIT* frame = Open(0, 0);
  const HWND h = frame->GetSafeHwnd();
  frame->m_fontIndex = 2;
  EXPECT_EQ(0, ::SendMessage(h, QVFONT_CLOSE, 1, 0));
  EXPECT_EQ(1, frame->m_fontIndex);
  // A locked window refuses to close; unlocked it closes.
  ::SendMessage(h, QVFRAME_LOCKUI, 1, 0);
  ::SendMessage(h, WM_CLOSE, 0, 0);
  host_test::RunUntilIdle();
  ASSERT_TRUE(Alive(h));
  EXPECT_FALSE(IsWindowEnabled(frame->GetCanvas()->GetSafeHwnd()));
  ::SendMessage(h, QVFRAME_LOCKUI, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(frame->GetCanvas()->GetSafeHwnd()));
  // Closing its own font answers 1 and closes the window afterwards.
  EXPECT_EQ(1, ::SendMessage(h, QVFONT_CLOSE, 1, 0));
  EXPECT_TRUE(Alive(h));
  host_test::RunUntilIdle();
  EXPECT_FALSE(Alive(h));
}

TEST_F(GlyphFrame, AChangeInASecondWindowReloadsTheGlyph) {
  FGEDIT* first = Open(0, 0);
  FGEDIT* second = Open(0, 2);  // c places a
  std::vector<std::string> log;
  second->GetCanvas()->m_tool = new RecordingTool(second->GetCanvas(), &log);
  const LPARAM source = reinterpret_cast<LPARAM>(first->GetCanvas());
  // A glyph c does not use: nothing.
  second->SendMessage(QVGLYPH_CHANGED, 1, source);
  EXPECT_TRUE(log.empty());
  // Its component changed in the first window: c is shown again, the tool
  // hears of it.
  second->SendMessage(QVGLYPH_CHANGED, 0, source);
  EXPECT_EQ((std::vector<std::string>{"changing 2", "changed"}), log);
  // An update of the glyph from outside the canvas rebuilds the title.
  log.clear();
  font->GetGlyph(2)->SetName("c.alt", 0);
  second->SendMessage(QVGLYPH_UPDATE, 2, reinterpret_cast<LPARAM>(font.get()));
  EXPECT_EQ("Glyph - c.alt from Test Sans", second->GetWindowText());
  EXPECT_EQ((std::vector<std::string>{"changing 2", "changed"}), log);
  // A renamed glyph of another font leaves the title alone.
  font->GetGlyph(2)->SetName("c.other", 0);
  second->SendMessage(QVGLYPH_NAMECHANGED, 2, 0);
  EXPECT_EQ("Glyph - c.alt from Test Sans", second->GetWindowText());
  second->SendMessage(QVGLYPH_NAMECHANGED, WPARAM(-1), reinterpret_cast<LPARAM>(font.get()));
  EXPECT_EQ("Glyph - c.other from Test Sans", second->GetWindowText());
}

TEST_F(GlyphFrame, ToolCommandsGoToTheToolFirst) {
  FGEDIT* frame = Open(0, 0);
  std::vector<std::string> log;
  // Without a tool a tool command is still taken.
  frame->GetCanvas()->DeleteTools();
  EXPECT_EQ(0, frame->SendMessage(WM_COMMAND, MAKEWPARAM(40005, 0), 0));
  frame->GetCanvas()->m_tool = new RecordingTool(frame->GetCanvas(), &log);
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(40005, 3), 0);
  EXPECT_EQ((std::vector<std::string>{"tool 40005 3"}), log);
}

TEST_F(GlyphFrame, ZoomModeSixteenOnlyStoresTheMode) {
  FGEDIT* frame = Open(0, 0);
  const SCALEMAP before = frame->GetCanvas()->ScaleMap();
  frame->SetZoomMode(16);
  EXPECT_EQ(16, frame->GetZoomMode());
  EXPECT_EQ(16, GlobalOptions().EditZoomMode);
  EXPECT_EQ(before.scaleX, frame->GetCanvas()->ScaleMap().scaleX);
  EXPECT_EQ(before.originX, frame->GetCanvas()->ScaleMap().originX);
  // 1:1 gives one pixel per unit, and the zoom button says so.
  frame->SetZoomMode(13);
  EXPECT_DOUBLE_EQ(1.0, frame->GetCanvas()->ScaleMap().scaleX);
  EXPECT_EQ("1:1", frame->ZoomButton().GetWindowText());
}

TEST_F(GlyphFrame, ScrollBarsCoverTheGlyphAndMoveTheView) {
  FGEDIT* frame = Open(0, 0);
  frame->SetZoomMode(13);  // 1:1
  CEditWnd* canvas = frame->GetCanvas();
  RECT client;
  canvas->GetClientRect(&client);
  int32_t min = 0, max = 0;
  frame->HScroll().GetScrollRange(&min, &max);
  EXPECT_EQ(100 - client.right, min);
  EXPECT_EQ(500, max);
  frame->VScroll().GetScrollRange(&min, &max);
  EXPECT_EQ(-client.bottom - 900, min);
  EXPECT_EQ(250, max);
  // Line down at the maximum changes nothing.
  frame->VScroll().SetScrollPos(max, 1);
  const int32_t originY = canvas->ScaleMap().originY;
  frame->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(frame->VScroll().GetSafeHwnd()));
  EXPECT_EQ(max, frame->VScroll().GetScrollPos());
  EXPECT_EQ(originY, canvas->ScaleMap().originY);
  // Thumb tracking moves the view by the whole difference.
  const int32_t p0 = frame->HScroll().GetScrollPos();
  const int32_t originX = canvas->ScaleMap().originX;
  frame->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, uint32_t(p0 - 120)),
                     reinterpret_cast<LPARAM>(frame->HScroll().GetSafeHwnd()));
  EXPECT_EQ(originX + 120, canvas->ScaleMap().originX);
  EXPECT_EQ(p0 - 120, frame->HScroll().GetScrollPos());
}

TEST_F(GlyphFrame, ABlendViewScrollsOverTheBlendedMetrics) {
  extra = MakeFont("Two Masters", 2);
  main.fonts = {extra.get()};
  FGEDIT* frame = Open(0, 1);  // b: 0 to 500 high
  frame->SetZoomMode(13);
  CEditWnd* canvas = frame->GetCanvas();
  canvas->m_view.masterIndex = -1;
  canvas->m_designVector.SetEqual();
  frame->UpdateScrollBars(7);
  RECT client;
  canvas->GetClientRect(&client);
  int32_t min = 0, max = 0;
  frame->VScroll().GetScrollRange(&min, &max);
  // Ascenders 750 and 850, descenders -250 and -350: 800 and -300.
  EXPECT_EQ(-client.bottom - 800, min);
  EXPECT_EQ(300, max);
}

TEST_F(GlyphFrame, PreviousAndNextWalkTheCells) {
  FGEDIT* frame = Open(0, 3);
  frame->ShowNextGlyph();  // the last cell: nothing
  EXPECT_EQ(3, frame->GetCanvas()->m_glyphIndex);
  // An empty cell is stepped over.
  font->cells->data[2] = -1;
  frame->ShowPreviousGlyph();
  EXPECT_EQ(1, frame->GetCanvas()->m_glyphIndex);
  EXPECT_EQ("Glyph - b from Test Sans", frame->GetWindowText());
  // A glyph without a cell steps by index.
  frame->SendMessage(QVWINDOW_SETGLYPH, 2, 0);
  ASSERT_EQ(-1, frame->GetStrip()->GetCurrent());
  frame->ShowPreviousGlyph();
  EXPECT_EQ(1, frame->GetCanvas()->m_glyphIndex);
}

TEST_F(GlyphFrame, UndoAndRedoOfTheShownGlyph) {
  FGEDIT* frame = Open(0, 1);
  GLYPH* b = font->GetGlyph(1);
  const int32_t beeps = GetBeepCount();
  frame->Undo();  // nothing recorded
  EXPECT_EQ(beeps + 1, GetBeepCount());
  font->undo->SaveState(font.get(), b, 1, UNDO_KIND_PLAIN);
  b->SetName("b.changed", 0);
  main.sent.clear();
  frame->Undo();
  EXPECT_STREQ("b", font->GetGlyph(1)->name);
  EXPECT_EQ(b, font->GetGlyph(1));  // the glyph object stays
  ASSERT_EQ(1u, main.Of(QVGLYPH_CHANGED).size());
  EXPECT_EQ(1u, main.Of(QVGLYPH_CHANGED)[0].wparam);
  frame->Redo();
  EXPECT_STREQ("b.changed", font->GetGlyph(1)->name);
  // Undo during a drag does nothing.
  frame->GetCanvas()->SetCapture();
  frame->Undo();
  EXPECT_STREQ("b.changed", font->GetGlyph(1)->name);
  ReleaseCapture();
}

TEST_F(GlyphFrame, UndoOfAMarginDragKeepsTheCompositesAndATrueTypeFixFinishesTheTool) {
  FGEDIT* frame = Open(0, 0);
  GLYPH* a = font->GetGlyph(0);
  // The margin drag moved a's outline 30 units right; c places a.
  font->undo->SaveState(font.get(), a, 0, UNDO_KIND_MARGIN);
  a->OffsetNodes(-1, SHORTPOINT(30, 0), 0, -1);
  std::vector<std::string> log;
  frame->GetCanvas()->m_tool = new RecordingTool(frame->GetCanvas(), &log);
  main.sent.clear();
  frame->Undo();
  SHORTRECT box;
  box.SetEmpty();
  a->CONTOUR::GetBounds(&box, 0);
  EXPECT_EQ(100, box.left);
  // c's component moved the other way, so c looks as before.
  EXPECT_EQ(30, font->GetGlyph(2)->components->data[0].shift[0].x);
  const std::vector<Sent> updates = main.Of(QVGLYPH_UPDATE);
  ASSERT_EQ(1u, updates.size());
  EXPECT_EQ(2u, updates[0].wparam);
  EXPECT_EQ((std::vector<std::string>{"changing 0", "changed"}), log);
  // A TrueType fix's undo ends the tool.
  frame->SendMessage(QVWINDOW_SETGLYPH, 3, 0);
  log.clear();
  GLYPH* d = font->GetGlyph(3);
  font->undo->SaveState(font.get(), d, 3, UNDO_KIND_TRUETYPE_FIX);
  d->SetName("d.fixed", 0);
  frame->Undo();
  EXPECT_STREQ("d", d->name);
  EXPECT_EQ((std::vector<std::string>{"changing 3", "finish"}), log);
  EXPECT_EQ(nullptr, frame->GetCanvas()->m_tool);
}

TEST_F(GlyphFrame, ViewNotificationsFromOtherWindows) {
  auto two = MakeFont("Two", 2);
  extra = std::move(two);
  main.fonts = {extra.get()};
  FGEDIT* frame = Open(0, 0);
  const HWND h = frame->GetSafeHwnd();
  CEditWnd* canvas = frame->GetCanvas();
  // The visible masters take the low 16 bits.
  ::SendMessage(h, QVWINDOW_SETMASTERMASK, 0x30002, 0);
  EXPECT_EQ(2, canvas->m_view.shownMasters);
  EXPECT_EQ(2, ::SendMessage(h, QVWINDOW_GETMASTERMASK, 0, 0));
  // A design vector for the panels only (mode 1) is not taken.
  WEIGHTVECTOR blend(2);
  blend.SetEqual();
  ::SendMessage(h, QVWINDOW_SETDESIGNVECTOR, 1, reinterpret_cast<LPARAM>(&blend));
  EXPECT_FALSE(canvas->m_designVector.Equals(blend));
  ::SendMessage(h, QVWINDOW_SETDESIGNVECTOR, 0, reinterpret_cast<LPARAM>(&blend));
  EXPECT_TRUE(canvas->m_designVector.Equals(blend));
  EXPECT_EQ(reinterpret_cast<LRESULT>(&canvas->m_designVector), ::SendMessage(h, QVWINDOW_GETDESIGNVECTOR, 0, 0));
  // Resetting is for the window's own font only.
  ::SendMessage(h, QVWINDOW_RESETDESIGNVECTOR, 3, 0);
  EXPECT_TRUE(canvas->m_designVector.Equals(blend));
  ::SendMessage(h, QVWINDOW_RESETDESIGNVECTOR, 0, 0);
  EXPECT_FALSE(canvas->m_designVector.Equals(blend));
  // A master made current through the frame request reaches the panels.
  main.sent.clear();
  ::SendMessage(h, QVWINDOW_SETMASTER, 0, 1);
  EXPECT_EQ(1, canvas->m_view.masterIndex);
  EXPECT_EQ(1, ::SendMessage(h, QVWINDOW_GETMASTER, 0, 0));
  ASSERT_EQ(1u, main.Of(QVWINDOW_SETMASTER).size());
  EXPECT_EQ(1, main.Of(QVWINDOW_SETMASTER)[0].lparam);
  // The frame's questions.
  EXPECT_EQ(1, ::SendMessage(h, QVFRAME_QUERY, 3, 0));
  EXPECT_EQ(reinterpret_cast<LRESULT>(frame->GetMeterBar()), ::SendMessage(h, QVFRAME_QUERY, 20, 0));
  EXPECT_EQ(0, ::SendMessage(h, QVFRAME_QUERY, 9, 0));
  // The meter bar is shown on request and its button follows.
  ASSERT_NE(nullptr, frame->GetMeterBar());
  ::SendMessage(h, QVFRAME_NOTIFY, 2010, 0);
  EXPECT_TRUE(IsWindowVisible(frame->GetMeterBar()->GetSafeHwnd()));
  EXPECT_EQ(1, frame->MeterShown());
  // The property requests go on to the main frame unchanged.
  main.sent.clear();
  ::SendMessage(h, QVPROPERTIES_SHOW, 7, 1234);
  ASSERT_EQ(1u, main.Of(QVPROPERTIES_SHOW).size());
  EXPECT_EQ(1234, main.Of(QVPROPERTIES_SHOW)[0].lparam);
  // A font change of kind 32 is not for glyph windows; another kind of the
  // window's font shows the glyph again.
  std::vector<std::string> log;
  canvas->m_tool = new RecordingTool(canvas, &log);
  ::SendMessage(h, QVFONT_CHANGED, 0, 32);
  EXPECT_TRUE(log.empty());
  ::SendMessage(h, QVFONT_CHANGED, 0, 1);
  EXPECT_EQ((std::vector<std::string>{"changing 0", "changed"}), log);
}

TEST_F(GlyphFrame, TheAuditLayerAuditsTheShownGlyphWhenShown) {
  // The bottom of glyph a rises 3 units over 400: a semi-horizontal line.
  GLYPH* a = font->GetGlyph(0);
  a->GetNode(1)->Point(1, 0, 0) = SHORTPOINT(500, 3);
  FGEDIT* frame = Open(0, 0);
  CEditWnd* canvas = frame->GetCanvas();
  const LPARAM self = reinterpret_cast<LPARAM>(canvas);
  if (canvas->m_view.layers & 0x400000) frame->SendMessage(WM_COMMAND, 32939, 0);
  a->audit.reset();
  frame->SendMessage(QVGLYPH_CHANGED, 0, self);
  EXPECT_EQ(a->audit, nullptr) << "no audit while the layer is hidden";
  frame->SendMessage(WM_COMMAND, 32939, 0);
  ASSERT_NE(a->audit, nullptr);
  ASSERT_EQ(a->audit->count, 1);
  EXPECT_EQ(a->audit->data[0]->title, 45014);
  EXPECT_EQ(a->audit->data[0]->node, 1);
  // The outline is mended in this window: the audit runs again.
  a->GetNode(1)->Point(1, 0, 0) = SHORTPOINT(500, 0);
  frame->SendMessage(QVGLYPH_CHANGED, 0, self);
  EXPECT_EQ(a->audit->count, 0);
}

TEST_F(GlyphFrame, BarStateLastsAcrossARestart) {
  FGEDIT* frame = Open(0, 0);
  EXPECT_TRUE(IsWindowVisible(frame->LocalBar().GetSafeHwnd()));
  frame->LocalBar().ShowWindow(SW_HIDE);
  frame->SendMessage(WM_CLOSE, 0, 0);
  host_test::RunUntilIdle();
  ASSERT_TRUE(profile->Save());
  // The next run reads the profile afresh.
  profile = std::make_unique<Profile>(folder.Path());
  ASSERT_EQ(Profile::LoadStatus::Loaded, profile->Load());
  SetGlyphWindowProfile(profile.get(), "Werkal 5");
  EXPECT_EQ(0, GetGeneralInt("Local_BarVisible", 1));
  EXPECT_EQ(0, GetGeneralInt("Meter_BarVisible", 1));
  FGEDIT* again = Open(0, 0);
  EXPECT_FALSE(IsWindowVisible(again->LocalBar().GetSafeHwnd()));
  EXPECT_EQ(0, again->LocalBarVisible());
  // Shown again by request, and so stored at the next close.
  again->SendMessage(QVLOCALBAR_SHOW, 0, 0);
  EXPECT_TRUE(IsWindowVisible(again->LocalBar().GetSafeHwnd()));
  again->SendMessage(QVFRAME_NOTIFY, 2016, 0);
  EXPECT_EQ(1, GetGeneralInt("Local_BarVisible", 0));
}

// The whole glyph window, children and bars included, pixel for pixel; the
// same golden offscreen and on a real display.
TEST_F(GlyphFrame, WholeWindowMatchesItsGolden) {
  QApplication::setCursorFlashTime(0);
  FGEDIT* frame = Open(0, 3);
  frame->MDIRestore();
  frame->MoveWindow(10, 10, 520, 460, 1);
  frame->SetZoomMode(5);
  host_test::RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGoldenImage(host_test::GrabWindow(frame->GetSafeHwnd()),
                                            std::string(QUORVIN_TEST_DATA) + "/glyph_window.png"));
}

TEST_F(GlyphFrame, TheWindowsOwnCommandsReachItsRoute) {
  FGEDIT* frame = Open(0, 0);
  CEditWnd* canvas = frame->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  // A layer toggle through the frame's command route.
  const uint32_t layers = canvas->m_view.layers;
  frame->SendMessage(WM_COMMAND, 32862, 0);
  EXPECT_EQ(canvas->m_view.layers, layers ^ 0x100u);
  // The main frame's menu reaches the active glyph window.
  main.SendMessage(WM_COMMAND, 32859, 0);
  EXPECT_EQ(canvas->m_view.layers, layers ^ 0x101u);
  // A zoom step leaves the zoom combo at "Custom" and the frame in free zoom.
  int32_t combo = -1;
  CToolBar* bar = nullptr;
  for (CToolBar* b : CToolBar::GetAllToolBars())
    if (b == &frame->LocalBar()) bar = b;
  ASSERT_NE(bar, nullptr);
  combo = bar->CommandToIndex(kZoomComboCommand);
  ASSERT_GE(combo, 0);
  bar->SetComboSelection(combo, 7);
  frame->SendMessage(WM_COMMAND, 33074, 0);
  host_test::RunUntilIdle();
  EXPECT_EQ(bar->GetComboSelection(combo), 0);
  EXPECT_EQ(frame->IsFreeZoom(), 1);
}

TEST_F(GlyphFrame, TheZoomBarCommandShowsAndHidesTheLocalBar) {
  FGEDIT* frame = Open(0, 0);
  const HWND localBar = frame->LocalBar().GetSafeHwnd();
  ASSERT_TRUE(IsWindowVisible(localBar));
  ASSERT_EQ(1, frame->LocalBarVisible());
  frame->SendMessage(WM_COMMAND, 33648, 0);
  host_test::RunUntilIdle();
  EXPECT_FALSE(IsWindowVisible(localBar));
  EXPECT_EQ(0, frame->LocalBarVisible());
  CCmdUI ui;
  ui.m_nID = 33648;
  ASSERT_TRUE(ui.DoUpdate(frame, 0));
  EXPECT_TRUE(ui.m_enabled);
  EXPECT_EQ(ui.m_check, 0);
  frame->SendMessage(WM_COMMAND, 33648, 0);
  host_test::RunUntilIdle();
  EXPECT_TRUE(IsWindowVisible(localBar));
  EXPECT_EQ(1, frame->LocalBarVisible());
}


// ---- The Paint and Edit Tools bars ----

// What the edit tools the frame makes through the tool hook were told.
std::vector<std::string> g_editToolLog;

class LoggingEditTool : public TOOL {
 public:
  explicit LoggingEditTool(CEditWnd* canvas) : TOOL(canvas, nullptr) { is_edit_tool = 1; }
  void DoCommand(UINT id, int32_t) override { g_editToolLog.push_back("sub " + std::to_string(id)); }
  void OnToolCommand(UINT id, int32_t) override { g_editToolLog.push_back("key " + std::to_string(id)); }
};

// Installs the logging edit tool as the frame's edit tool for one test.
class EditToolHook {
 public:
  EditToolHook() : saved_(TemporaryToolHooks()) {
    TEMPORARY_TOOL_HOOKS hooks = saved_;
    hooks.makeEdit = [](CEditWnd* canvas, TOOL*) -> TOOL* { return new LoggingEditTool(canvas); };
    SetTemporaryToolHooks(hooks);
    g_editToolLog.clear();
  }
  ~EditToolHook() { SetTemporaryToolHooks(saved_); }

 private:
  TEMPORARY_TOOL_HOOKS saved_;
};

std::vector<UINT> ButtonIds(const CToolBar& bar) {
  std::vector<UINT> ids;
  for (int32_t i = 0; i < bar.GetCount(); i++) ids.push_back(bar.GetItemID(i));
  return ids;
}

TEST_F(GlyphFrame, TheSubToolBarsAreMadeHiddenWithTheirButtons) {
  FGEDIT* frame = Open(0, 0);
  CEToolBar& paint = frame->PaintBar();
  CEToolBar& edit = frame->EditToolsBar();
  ASSERT_TRUE(paint.IsCreated());
  ASSERT_TRUE(edit.IsCreated());
  EXPECT_EQ(paint.GetDlgCtrlID(), int32_t(kPaintBarId));
  EXPECT_EQ(edit.GetDlgCtrlID(), int32_t(kEditToolsBarId));
  EXPECT_EQ((std::vector<UINT>{40082, 40089, 40084, 40085, 40086, 40088, 40087, 40081, 0, 40083, 40080, 40097, 40096,
                               0, 4090, 4091}),
            ButtonIds(paint));
  EXPECT_EQ((std::vector<UINT>{40035, 40025, 40021, 40013, 0, 40036, 40038, 40037, 40048, 0, 40045, 40047, 40046}),
            ButtonIds(edit));
  EXPECT_EQ("Paint", paint.GetWindowText());
  EXPECT_EQ("Edit Tools", edit.GetWindowText());
  EXPECT_FALSE(IsWindowVisible(paint.GetSafeHwnd()));
  EXPECT_FALSE(IsWindowVisible(edit.GetSafeHwnd()));
  for (UINT id : {4090u, 4091u})
    EXPECT_EQ(paint.GetButton(paint.CommandToIndex(id))->kind, CToolBar::Kind::DropDown) << id;
  EXPECT_EQ(paint.GetButton(paint.CommandToIndex(40084))->kind, CToolBar::Kind::Button);
  // Every button has its own picture.
  EXPECT_EQ(paint.GetButton(paint.CommandToIndex(4091))->image, 13);
  EXPECT_EQ(edit.GetButton(edit.CommandToIndex(40046))->image, 10);
}

TEST_F(GlyphFrame, EditToolsButtonsReachTheEditTool) {
  EditToolHook hook;
  FGEDIT* frame = Open(0, 0);
  CEToolBar& bar = frame->EditToolsBar();
  CEditWnd* canvas = frame->GetCanvas();
  for (UINT id : {40035u, 40025u, 40021u, 40013u, 40036u, 40038u, 40037u, 40048u, 40045u, 40047u, 40046u}) {
    g_editToolLog.clear();
    bar.PressButton(bar.CommandToIndex(id));
    EXPECT_EQ((std::vector<std::string>{"sub " + std::to_string(id)}), g_editToolLog) << id;
    EXPECT_EQ(canvas->m_toolChoice, 1) << id;
    EXPECT_NE(dynamic_cast<LoggingEditTool*>(canvas->m_tool), nullptr) << id;
  }
  // The sketch tool keeps the buttons for itself.
  canvas->DeleteTools();
  canvas->m_toolChoice = 8;
  canvas->m_tool = new LoggingEditTool(canvas);
  g_editToolLog.clear();
  bar.PressButton(bar.CommandToIndex(40036));
  EXPECT_EQ((std::vector<std::string>{"key 40036"}), g_editToolLog);
  EXPECT_EQ(canvas->m_toolChoice, 8);
  // Without the panel the buttons go to the current tool.
  GlobalOptions().subToolsInPanel = 0;
  canvas->m_toolChoice = 1;
  g_editToolLog.clear();
  bar.PressButton(bar.CommandToIndex(40045));
  EXPECT_EQ((std::vector<std::string>{"key 40045"}), g_editToolLog);
}

TEST_F(GlyphFrame, PaintButtonsChooseTheDrawingTool) {
  EditToolHook hook;
  FGEDIT* frame = Open(0, 0);
  CEToolBar& bar = frame->PaintBar();
  CEditWnd* canvas = frame->GetCanvas();
  for (UINT id : {40082u, 40089u, 40084u, 40085u, 40086u, 40088u, 40087u, 40081u}) {
    frame->SendMessage(WM_COMMAND, ID_TOOL_EDIT, 0);
    ASSERT_EQ(canvas->m_toolChoice, 1);
    bar.PressButton(bar.CommandToIndex(id));
    EXPECT_EQ(canvas->m_toolChoice, 3) << id;
  }
  // The colour buttons belong to the drawing tool itself.
  canvas->m_tool = new LoggingEditTool(canvas);
  g_editToolLog.clear();
  bar.PressButton(bar.CommandToIndex(40097));
  EXPECT_EQ((std::vector<std::string>{"key 40097"}), g_editToolLog);
  // The menu buttons drop the Brush Width and Stroke menus rather than
  // send their own commands to the tool.
  g_editToolLog.clear();
  ClearModalRequests();
  PushModalAnswer(ModalAnswer{0, {}, "popupmenu", 0});
  PushModalAnswer(ModalAnswer{0, {}, "popupmenu", 0});
  bar.PressButton(bar.CommandToIndex(4090));
  bar.PressButton(bar.CommandToIndex(4091));
  host_test::RunUntilIdle();
  EXPECT_EQ(GetModalRequests().size(), 2u);
  EXPECT_TRUE(g_editToolLog.empty());
}

TEST_F(GlyphFrame, SubToolButtonsFollowTheirUpdates) {
  EditToolHook hook;
  FGEDIT* frame = Open(0, 0);
  CEditWnd* canvas = frame->GetCanvas();
  // A tool that enables and checks every key command it is asked about.
  class Claiming : public TOOL {
   public:
    explicit Claiming(CEditWnd* c) : TOOL(c, nullptr) {}
    void OnUpdateKeyCommand(UINT, int32_t* enable, int32_t* check) override {
      *enable = 1;
      *check = 1;
    }
  };
  const struct {
    const char* what;
    int32_t inPanel;
    int32_t choice;
    uint32_t locks;
    UINT id;
    bool enabled;
    int32_t check;
  } cases[] = {
      {"edit button, another tool", 1, 3, 0, 40036, true, 0},
      {"edit button, outline locked", 1, 3, 0x10, 40036, false, 0},
      {"the Edit Tool button, outline locked", 1, 3, 0x10, 40035, true, 0},
      {"edit button, the Edit tool decides", 1, 1, 0, 40036, true, 1},
      {"edit button, the sketch tool decides", 1, 8, 0, 40045, true, 1},
      {"edit button, no panel: the tool decides", 0, 3, 0x10, 40036, true, 1},
      {"paint button, another tool", 1, 1, 0, 40084, true, 0},
      {"paint button, outline locked", 1, 1, 0x10, 40084, false, 0},
      {"paint button, the drawing tool decides", 1, 3, 0, 40084, true, 1},
      {"paint button, no panel: the tool decides", 0, 1, 0x10, 40089, true, 1},
      {"brush width, drawing tool", 1, 3, 0, 4090, true, 0},
      {"brush width, another tool", 1, 1, 0, 4090, false, 0},
      {"stroke, drawing tool", 0, 3, 0x10, 4091, true, 0},
  };
  for (const auto& c : cases) {
    GlobalOptions().subToolsInPanel = c.inPanel;
    canvas->DeleteTools();
    canvas->m_tool = new Claiming(canvas);
    canvas->m_toolChoice = c.choice;
    canvas->m_view.layers3 = c.locks;
    CCmdUI ui;
    ui.m_nID = c.id;
    ASSERT_TRUE(ui.DoUpdate(frame, 0)) << c.what;
    EXPECT_EQ(bool(ui.m_enabled), c.enabled) << c.what;
    EXPECT_EQ(ui.m_check, c.check) << c.what;
  }
  // Without a glyph nothing is enabled.
  GlobalOptions().subToolsInPanel = 1;
  canvas->m_view.layers3 = 0;
  canvas->m_toolChoice = 3;
  canvas->m_glyph = nullptr;
  for (UINT id : {40036u, 4090u}) {
    CCmdUI ui;
    ui.m_nID = id;
    ASSERT_TRUE(ui.DoUpdate(frame, 0));
    EXPECT_FALSE(ui.m_enabled) << id;
  }
}

TEST_F(GlyphFrame, BarRequestsShowHideAndRestoreTheSubToolBars) {
  FGEDIT* frame = Open(0, 0);
  CEToolBar& paint = frame->PaintBar();
  CEToolBar& edit = frame->EditToolsBar();
  // The Paint bar floats at first (its preference), 100 by 100.
  frame->SendMessage(QVPAINTBAR_SHOW, 1, 0);
  host_test::RunUntilIdle();
  EXPECT_TRUE(paint.IsBarVisible());
  ASSERT_TRUE(paint.IsFloating());
  RECT r{0, 0, 0, 0};
  paint.GetMiniFrame()->GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 100);
  // The Edit Tools bar docks.
  frame->SendMessage(QVEDITBAR_SHOW, 1, 0);
  host_test::RunUntilIdle();
  EXPECT_TRUE(IsWindowVisible(edit.GetSafeHwnd()));
  EXPECT_FALSE(edit.IsFloating());
  // Deactivation hides the floating bar and remembers it; activation brings
  // it back. The docked bar is left alone.
  frame->SendMessage(QVPAINTBAR_SHOW, 0, 1);
  frame->SendMessage(QVEDITBAR_SHOW, 0, 1);
  EXPECT_FALSE(paint.IsBarVisible());
  EXPECT_TRUE(IsWindowVisible(edit.GetSafeHwnd()));
  frame->SendMessage(QVPAINTBAR_SHOW, 1, 1);
  EXPECT_TRUE(paint.IsBarVisible());
  // Hidden by request, it stays hidden across activation.
  frame->SendMessage(QVPAINTBAR_SHOW, 0, 0);
  EXPECT_FALSE(paint.IsBarVisible());
  frame->SendMessage(QVPAINTBAR_SHOW, 1, 1);
  EXPECT_FALSE(paint.IsBarVisible());
  frame->SendMessage(QVEDITBAR_SHOW, 0, 0);
  host_test::RunUntilIdle();
  EXPECT_FALSE(IsWindowVisible(edit.GetSafeHwnd()));
}

TEST_F(GlyphFrame, TheEditToolsBarPlaceLastsAcrossARestartAndThePaintBarsIsNeverWritten) {
  FGEDIT* frame = Open(0, 0);
  frame->SendMessage(QVEDITBAR_SHOW, 1, 0);
  host_test::RunUntilIdle();
  frame->SendMessage(WM_CLOSE, 0, 0);
  host_test::RunUntilIdle();
  ASSERT_TRUE(profile->Save());
  profile = std::make_unique<Profile>(folder.Path());
  ASSERT_EQ(Profile::LoadStatus::Loaded, profile->Load());
  SetGlyphWindowProfile(profile.get(), "Werkal 5");
  EXPECT_EQ(0, GetGeneralInt("Edit_BarFloat", 7));
  EXPECT_NE(-12345, GetGeneralInt("Edit_BarPosX", -12345));
  EXPECT_NE(-12345, GetGeneralInt("Edit_BarPosY", -12345));
  for (const char* key : {"Paint_BarPosX", "Paint_BarPosY", "Paint_BarWidth", "Paint_BarHeight", "Paint_BarFloat"})
    EXPECT_EQ(-12345, GetGeneralInt(key, -12345)) << key;
  // A floating preference stored for the Edit Tools bar floats it when it
  // is first shown in the next window.
  WriteGeneralInt("Edit_BarFloat", 1);
  FGEDIT* again = Open(0, 0);
  EXPECT_FALSE(IsWindowVisible(again->EditToolsBar().GetSafeHwnd()));
  again->SendMessage(QVEDITBAR_SHOW, 1, 0);
  host_test::RunUntilIdle();
  EXPECT_TRUE(again->EditToolsBar().IsFloating());
  EXPECT_TRUE(again->EditToolsBar().IsBarVisible());
}

}  // namespace
