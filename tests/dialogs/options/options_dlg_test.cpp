// The Options dialog driven headless: its tree and page moves, the binding
// table (each bound control stores its key, shows it again, and refuses
// values out of range with the field focused), Apply, OK and Cancel and what
// they tell the windows and write to the profile, the export, reset and
// import of all options, a hostile options file, and the signing password
// that is never stored.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_profile.h"
#include "app/options_host.h"
#include "files/codepage_list.h"
#include "dialogs/options/option_bindings.h"
#include "dialogs/options/options_dlg.h"
#include "dialogs/options/pref_format_pages.h"
#include "dialogs/options/pref_pages.h"
#include "dialogs/options/pref_window_pages.h"
#include "model/options/options_profile.h"
#include "platform/core/messages.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/modal_script.h"
#include "tests/support/options_guard.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"

namespace {

using namespace test_files;
using host_test::AnswerDialog;
using host_test::AnswerNextModal;

// Every stored option of a record as the profile would take it.
class Snapshot : public OptionsProfile {
 public:
  std::map<std::string, std::string> values;
  // Save writes every stored key into this object, so values ends up holding the whole record.
  explicit Snapshot(OPTIONS& options) { options.Save(*this); }
  // Reads only give back the default; a Snapshot records and never feeds values in.
  int32_t GetOptionInt(std::string_view, int32_t d) override { return d; }
  std::string GetOptionString(std::string_view, std::string_view d) override { return std::string(d); }
  bool WriteOptionInt(std::string_view key, int32_t value) override {
    values[std::string(key)] = std::to_string(value);
    return true;
  }
  bool WriteOptionString(std::string_view key, std::string_view value) override {
    // String values get a leading quote, so the string "5" and the integer 5 compare as different.
    values[std::string(key)] = "\"" + std::string(value);
    return true;
  }
};

// The application's profile, counting the saves that finish.
class CountingProfile : public OptionsProfile {
 public:
  // Forwards every read and write to the application's profile and counts each finished save, so
  // tests can check when the profile is written.
  explicit CountingProfile(AppProfile& app) : app_(app) {}
  int32_t saves = 0;
  int32_t GetOptionInt(std::string_view k, int32_t d) override { return app_.GetOptionInt(k, d); }
  std::string GetOptionString(std::string_view k, std::string_view d) override { return app_.GetOptionString(k, d); }
  bool WriteOptionInt(std::string_view k, int32_t v) override { return app_.WriteOptionInt(k, v); }
  bool WriteOptionString(std::string_view k, std::string_view v) override { return app_.WriteOptionString(k, v); }
  void OptionsWritten() override {
    // Counted before forwarding; the tests compare saves with 0 or 1.
    saves++;
    app_.OptionsWritten();
  }

 private:
  AppProfile& app_;
};

std::vector<std::string> TakeMessages() {
  // Collects the texts of the recorded message boxes, then clears every recorded request, message
  // box or not. Each call therefore sees only what came after the previous one.
  std::vector<std::string> texts;
  for (const ModalRequest& r : GetModalRequests())
    if (r.kind == "messagebox") texts.push_back(r.text);
  ClearModalRequests();
  return texts;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  // Entry names without "." and ".."; a folder that cannot be opened gives an empty list. The
  // order is readdir's, compared only between two reads of the same folder.
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

class Options : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The recording frame must be running before dialogs are created with it as parent.
    ASSERT_TRUE(frame.Start());
    // The page index, the tree expansion, the chosen name table and the password switch are static
    // and outlive each dialog, so they are reset for every test.
    CPreferencesDlg::CurrentPageIndex() = 0;
    std::fill(CPreferencesDlg::ExpandedFlags().begin(), CPreferencesDlg::ExpandedFlags().end(), 0);
    CPreferencesDlg::ChosenNameTable().clear();
    CPref_DSIG::HidePassword() = 1;
    // The application profile lives in the test's temporary folder and is loaded from it.
    app = std::make_unique<AppProfile>(folder.Path());
    app->Load();
    counting = std::make_unique<CountingProfile>(*app);
    host = std::make_unique<AppOptionsHost>(*app, nullptr, nullptr);
    SetOptionsDialogHost(host.get());
    // The current profile is kept and put back in TearDown; while the test runs, the counting
    // profile stands in for it.
    previousProfile = GetOptionsProfile();
    SetOptionsProfile(counting.get());
  }
  void TearDown() override {
    // The dialog goes first, while the profile and the host it uses are still set; the rest is
    // undone in the reverse order of SetUp.
    dialog.reset();
    SetOptionsProfile(previousProfile);
    SetOptionsDialogHost(nullptr);
    frame.Close();
    ClearModalRequests();
    ClearModalAnswers();
    HostTest::TearDown();
  }
  CPreferencesDlg& Open(int32_t pageId = -1) {
    // Each Open replaces the previous dialog. It edits the global record, and a pageId of -1
    // requests no page, so the remembered page shows.
    dialog = std::make_unique<CPreferencesDlg>(&frame);
    dialog->m_options = &GlobalOptions();
    dialog->m_requestedPage = pageId;
    // Created modeless with the recording frame as parent, so the messages it sends can be
    // counted.
    EXPECT_TRUE(dialog->Create(CPreferencesDlg::kTemplate, &frame));
    return *dialog;
  }
  // Ends the dialog as its buttons would and runs the opener's steps.
  void Close(int32_t result) {
    // OK is pressed first so the dialog's own OK handler checks and stores the fields.
    // FinishOptionsDialog then runs the opener's steps for the result.
    if (result == IDOK) Press(IDOK);
    FinishOptionsDialog(*dialog, result, frame.GetSafeHwnd());
    dialog.reset();
  }
  CPref_Core& Show(int32_t pageId) {
    // SelectPage fails when the current page refuses to be left, as the out-of-range tests show.
    EXPECT_TRUE(dialog->SelectPage(pageId)) << pageId;
    CPref_Core* page = dialog->CurrentPage();
    EXPECT_NE(page, nullptr);
    EXPECT_EQ(dialog->CurrentPageId(), pageId);
    return *page;
  }
  static void Set(CDialog& page, int32_t id, const std::string& value) {
    // SetAnswerValue fails on a value the control cannot take; the assert names the id and the
    // value.
    ASSERT_TRUE(page.Control<CHostControl>(id)->SetAnswerValue(value)) << id << " " << value;
  }
  static std::string Get(CDialog& page, int32_t id) { return page.Control<CHostControl>(id)->GetAnswerValue(); }
  void Press(int32_t id) { dialog->Control<CButton>(id)->Click(); }
  // Counts QVOPTIONS_CHANGED messages the frame has recorded so far.
  size_t OptionsChanged() const { return frame.Of(QVOPTIONS_CHANGED).size(); }

  OptionsGuard guard;
  TempFolder folder;
  host_test::RecordingMainFrame frame;
  std::unique_ptr<AppProfile> app;
  std::unique_ptr<CountingProfile> counting;
  std::unique_ptr<AppOptionsHost> host;
  OptionsProfile* previousProfile = nullptr;
  std::unique_ptr<CPreferencesDlg> dialog;
};

TEST_F(Options, TreeListsThePagesAndMovesWrapAround) {
  CPreferencesDlg& d = Open();
  // Every page of the catalogue, in its order.
  const std::vector<int32_t> pages{60443, 60458, 60456, 60421, 60424, 60431, 60435, 60422, 60423, 60447, 60425,
                                   60426, 60429, 60430, 60453, 60459, 60460, 60427, 60428, 60432, 60434, 60436,
                                   60433, 60441, 60437, 60444, 60438, 60454, 60439, 60440, 60452, 60442};
  EXPECT_EQ(d.PageIds(), pages);
  // The first opening shows the first page of the catalogue, since SetUp cleared the page index.
  EXPECT_EQ(d.CurrentPageId(), 60443);
  EXPECT_EQ(d.GetDlgItem(CPreferencesDlg::kHeading)->GetWindowText(), "User interface");
  auto* tree = d.Control<CTreeCtrl>(CPreferencesDlg::kTree);
  for (HTREEITEM top = tree->GetRootItem(); top != nullptr; top = tree->GetNextSiblingItem(top))
    EXPECT_EQ(tree->GetItemState(top, TVIS_EXPANDED), 0u) << "collapsed at the first opening";
  // From the first page, Previous wraps around to the last page.
  Press(CPreferencesDlg::kPreviousPage);
  EXPECT_EQ(d.CurrentPageId(), 60442);
  EXPECT_EQ(d.GetDlgItem(CPreferencesDlg::kHeading)->GetWindowText(), "Autotrace");
  Press(CPreferencesDlg::kNextPage);
  EXPECT_EQ(d.CurrentPageId(), 60443);
  Press(CPreferencesDlg::kNextPage);
  EXPECT_EQ(d.CurrentPageId(), 60458);
  // Ctrl+Tab and Ctrl+Shift+Tab follow the page order from the tree and
  // from inside a page.
  HWND treeWindow = d.GetDlgItem(CPreferencesDlg::kTree)->GetSafeHwnd();
  // Ctrl+Tab on the tree moves one page forward.
  host_test::KeyOnFace(treeWindow, Qt::Key_Tab, MK_CONTROL);
  host_test::RunUntilIdle();
  EXPECT_EQ(d.CurrentPageId(), 60456);
  // Ctrl+Shift+Tab from a control inside the page moves one page back.
  host_test::KeyOnFace(d.CurrentPage()->GetDlgItem(2294)->GetSafeHwnd(), Qt::Key_Backtab, MK_CONTROL | MK_SHIFT);
  host_test::RunUntilIdle();
  EXPECT_EQ(d.CurrentPageId(), 60458);
  // The page and the expansion saved at OK come back at the next opening.
  tree->Expand(tree->GetRootItem(), TVE_EXPAND);
  Close(IDOK);
  CPreferencesDlg& again = Open();
  EXPECT_EQ(again.CurrentPageId(), 60458);
  tree = again.Control<CTreeCtrl>(CPreferencesDlg::kTree);
  EXPECT_NE(tree->GetItemState(tree->GetRootItem(), TVIS_EXPANDED), 0u);
  Close(IDCANCEL);
  // A requested page wins over the remembered one and is remembered.
  EXPECT_EQ(Open(60444).CurrentPageId(), 60444);
  Close(IDCANCEL);
  EXPECT_EQ(Open().CurrentPageId(), 60444);
}

// The rows of the binding table driven through the harness.
class OptionsRows : public Options {
 protected:
  std::string Shown(CPref_Core& page, const OPTION_BINDING& row) {
    // Reads what a row's control shows, as text. A colour is its number, and tree and list items
    // are "1" or "0" for their check.
    auto& table = static_cast<CPref_Table&>(page);
    switch (row.kind) {
      case BindControl::Color: return std::to_string(page.Control<CQVColorButton>(row.control)->GetColor());
      case BindControl::TreeItem: return table.OptionTree().GetCheck(table.TreeItemOf(row.control)) ? "1" : "0";
      case BindControl::ListItem:
        return std::to_string(page.Control<CListBox>(CPref_Table::kCheckList)->GetCheck(table.ListEntryOf(row.control)));
      default: return Get(page, row.control);
    }
  }
  // Changes the row's control as the user would; the value it then shows,
  // or nothing for a row that has no control of its own here (a member, a
  // font dialog's, a scroll bar's, a list of one entry).
  std::optional<std::string> ChangeRow(CPref_Core& page, const OPTION_BINDING& row) {
    // Rows with no control of their own on this page are not changed.
    if (row.control >= kBindMember || row.kind == BindControl::FontChoice || row.kind == BindControl::Scroll)
      return std::nullopt;
    auto& table = static_cast<CPref_Table&>(page);
    // The current value is read first, so each change below leads to a value different from it.
    const std::string now = Shown(page, row);
    switch (row.kind) {
      case BindControl::Check: {
        const std::string typed = now == "1" ? "0" : "1";
        Set(page, row.control, typed);
        return typed;
      }
      case BindControl::Radio:
        // The group's other choice: the installed template font, OS/2 version 2.
        Set(page, row.control == 2286 ? 2285 : 1474, "1");
        // This row's own button loses its check when the other one is set.
        return "0";
      case BindControl::DropList:
      case BindControl::FontList: {
        auto* list = page.Control<CComboBox>(row.control);
        // A list of fewer than two entries has nothing else to choose.
        if (list->GetCount() < 2) return std::nullopt;
        std::string typed;
        list->GetLBText(0, &typed);
        // Picks entry 0, or entry 1 if entry 0 is already shown.
        if (typed == now) list->GetLBText(1, &typed);
        Set(page, row.control, typed);
        return typed;
      }
      case BindControl::Text:
      case BindControl::Escaped: {
        if (row.conversion != BindConversion::Special) {
          const std::string typed =
              row.kind == BindControl::Escaped ? "Sample \xE9 \\ text" : std::string("/keys/") + row.key + ".x";
          Set(page, row.control, typed);
          return typed;
        }
        // Paths the page keeps only when they name a file or a folder.
        const std::string made = folder.Path() + row.key;
        // Folder keys get a folder made under the temporary folder and come back with a trailing
        // '/'; file keys get a file written so that it exists.
        if (OPTIONS::FindKey(row.key)->flags & OPTIONS::kFolder) {
          ::mkdir(made.c_str(), 0700);
          Set(page, row.control, made);
          return made + "/";
        }
        WriteFile(made, "x");
        Set(page, row.control, made);
        return made;
      }
      case BindControl::Number: {
        // Picks the largest of lo, clampLo and 2, or 37 for a tenths-percent field, and adds one
        // if that is already shown. For example, lo 1, clampLo 0 and shown "2" give 3.
        int32_t v = std::max(row.lo, std::max(row.clampLo, 2));
        if (row.conversion == BindConversion::PercentX10) v = 37;
        if (std::to_string(v) == now) v++;
        Set(page, row.control, std::to_string(v));
        return std::to_string(v);
      }
      case BindControl::Color: {
        const std::vector<COLORREF>& palette = CMFCColorButton::GetPaletteColors();
        // Palette entry 3, or 4 if 3 is the colour shown. The queued answer picks that entry when
        // the button opens its palette.
        const int32_t pick = std::to_string(palette[3]) == now ? 4 : 3;
        PushModalAnswer(ModalAnswer{pick, {}, "colorpalette"});
        page.Control<CQVColorButton>(row.control)->Click();
        return std::to_string(palette[size_t(pick)]);
      }
      case BindControl::TreeItem:
        table.OptionTree().Toggle(table.TreeItemOf(row.control));
        return now == "1" ? "0" : "1";
      case BindControl::ListItem: {
        auto* list = page.Control<CListBox>(CPref_Table::kCheckList);
        list->SetCheck(table.ListEntryOf(row.control), now == "1" ? 0 : 1);
        // SetCheck sends no notification, so the CLBN_CHKCHANGE the page handles is sent by hand.
        page.SendMessage(WM_COMMAND, WPARAM((CLBN_CHKCHANGE << 16) | CPref_Table::kCheckList),
                         LPARAM(list->GetSafeHwnd()));
        return now == "1" ? "0" : "1";
      }
      default: return std::nullopt;
    }
  }
};

TEST_F(OptionsRows, EveryBoundControlStoresItsKeyAndShowsItAfterReopening) {
  // Every key the table binds is an option, and no control or bit is bound twice.
  std::set<std::pair<std::string, uint32_t>> bound;
  std::set<std::pair<int32_t, int32_t>> controls;
  for (const OPTION_BINDING& row : OptionBindings()) {
    EXPECT_NE(OPTIONS::FindKey(row.key), nullptr) << row.key;
    // A key may be bound more than once, for different bits; the same key and bit pair may not.
    EXPECT_TRUE(bound.insert({row.key, row.bit}).second) << row.key;
    // A control is unique within its page.
    EXPECT_TRUE(controls.insert({row.page, row.control}).second) << row.control;
  }
  // Every page with rows is in the dialog.
  Open();
  const std::vector<int32_t> ids = dialog->PageIds();
  // Every row's page id must be one of the dialog's pages.
  for (const OPTION_BINDING& row : OptionBindings())
    EXPECT_NE(std::find(ids.begin(), ids.end(), row.page), ids.end()) << row.page;
  Close(IDCANCEL);
  // Each row gets a fresh dialog: it is changed, closed with OK, reopened, and must show the value
  // it was given.
  for (const OPTION_BINDING& row : OptionBindings()) {
    SCOPED_TRACE(std::string(row.key) + " on " + std::to_string(row.control));
    Open();
    CPref_Core& page = Show(row.page);
    // Controls enabled only by another box an earlier row may have cleared.
    if (row.page == CPref_Template::kPageId && row.control == 2286) Set(page, 1475, "1");
    const std::optional<std::string> typed = ChangeRow(page, row);
    // Rows that cannot be changed here close with Cancel and store nothing.
    if (!typed) {
      Close(IDCANCEL);
      continue;
    }
    // 1572 is enabled only while 1571 is checked, and 1801 at 0 minutes stores the 1800 box as off
    // (see the two tests below). These rows set the partner control so that the changed value
    // survives OK.
    if (row.page == CPref_Glyph_Tracking::kPageId && row.control == 1572) Set(page, 1571, "1");
    if (row.page == CPref_Save::kPageId && row.control == 1800) Set(page, 1801, "10");
    Close(IDOK);
    // Any message box here means OK refused a value.
    ASSERT_TRUE(TakeMessages().empty());
    Open();
    CPref_Core& shown = Show(row.page);
    EXPECT_EQ(Shown(shown, row), *typed);
    Close(IDCANCEL);
  }
}

TEST_F(Options, ConversionsStoreWhatTheFieldsMean) {
  using Values = std::vector<std::pair<const char*, int64_t>>;
  using Typed = std::vector<std::pair<int32_t, std::string>>;
  // One case per conversion: keys written first, values typed on the page, keys read after OK, and
  // controls read on the reopened page.
  struct Case {
    const char* name;
    int32_t page;
    Values before;  // set in the record first (after the defaults)
    Typed typed;
    Values stored;
    Typed shown;  // after reopening the page
  };
  // Worked values: 5000 minutes store 1000; bitmap heights 5 and 4000 become 10 and 3000; 80
  // percent stores 800; a stored 1005 shows 100; "12*3" stores 36. The chart-style case clears
  // only the three boxes' bits 0x111 and keeps the rest.
  const Case cases[] = {
      {"autosave with 0 minutes is off", 60421, {}, {{1800, "1"}, {1801, "0"}}, {{"AutoSave", 0}, {"AutoSaveTick", 0}}, {{1800, "0"}}},
      {"5000 minutes are 1000", 60421, {}, {{1800, "1"}, {1801, "5000"}}, {{"AutoSave", 1}, {"AutoSaveTick", 1000}}, {}},
      {"negative minutes stay, autosave off", 60421, {}, {{1800, "1"}, {1801, "-3"}}, {{"AutoSave", 0}, {"AutoSaveTick", -3}}, {}},
      {"bitmap height 5 is 10", 60424, {}, {{2082, "5"}}, {{"BitmapSize", 10}}, {}},
      {"bitmap height 4000 is 3000", 60424, {}, {{2082, "4000"}}, {{"BitmapSize", 3000}}, {}},
      {"percent in tenths", 60426, {}, {{1003, "80"}, {1004, "-40"}}, {{"FitAscender", 800}, {"FitDescender", -400}}, {}},
      {"a stored 1005 shows 100 percent", 60426, {{"FitAscender", 1005}}, {}, {}, {{1003, "100"}}},
      {"grid of 0 or less is 1", 60426, {}, {{1001, "0"}, {1002, "-5"}}, {{"EditGridX", 1}, {"EditGridY", 1}}, {}},
      {"snap distance 1 to 50", 60426, {}, {{1010, "99"}, {1011, "-3"}}, {{"EditHitDistance", 50}, {"Shift10", 0}}, {}},
      {"arithmetic in a field", 60426, {}, {{1005, "12*3"}}, {{"DuplicateX", 36}}, {}},
      {"tracking word built from its boxes alone", 60430, {{"TrackingMode", 0xFF00}},
       {{1570, "1"}, {1571, "0"}, {1572, "1"}, {1007, "2"}}, {{"TrackingMode", 5}, {"TrackingDistance", 20}}, {}},
      {"digest", 60444, {}, {{2146, "SHA-256"}}, {{"DSIG_Digest", 2}}, {}},
      {"the new-window box alone stores 2 and shows both", 60422, {{"ChartDoubleClick", 0}}, {{1600, "1"}},
       {{"ChartDoubleClick", 2}}, {{1596, "1"}, {1600, "1"}}},
      {"both double-click boxes store 3", 60422, {{"ChartDoubleClick", 0}}, {{1596, "1"}, {1600, "1"}}, {{"ChartDoubleClick", 3}}, {}},
      {"unencoded glyphs by name", 60422, {}, {{1852, "By the glyph name"}}, {{"ChartSorting", 3}}, {}},
      {"glyph cell keeps the chart-style bits it does not own", 60423, {{"ChartStyle", 0x9F3 | 0x1006}},
       {{1497, "0"}, {1636, "0"}, {1601, "0"}}, {{"ChartStyle", (0x9F3 | 0x1006) & ~0x111}}, {}},
      {"marks off keeps the mark boxes' bits", 60423, {{"ChartStyle", 0xD0}, {"ChartPreviewMarks", 1}}, {{1578, "0"}},
       {{"ChartPreviewMarks", 0}, {"ChartStyle", 0xD0}}, {{1636, "1"}, {1637, "1"}, {1600, "1"}}},
      {"cell size", 60423, {}, {{1496, "64 x 64"}}, {{"ChartSampleSize", 4}}, {}},
      {"opacity as a sum", 60429, {}, {{2226, "50+30"}}, {{"EditBCVOpacity", 80}}, {}},
      {"opacity at most 100", 60429, {}, {{2226, "150"}}, {{"EditBCVOpacity", 100}}, {}},
      {"opacity at least 0", 60429, {}, {{2226, "-5"}}, {{"EditBCVOpacity", 0}}, {}},
      {"shape group values as entered", 60453, {}, {{2215, "-7"}, {2212, "123456"}, {2213, "-9"}, {2227, "show mask"}},
       {{"GroupShapeOpacity", -7}, {"GroupShiftX", 123456}, {"GroupShiftY", -9}, {"GroupMask", 2}}, {}},
      {"metrics table by Unicode", 60459, {}, {{2300, "By Unicode"}}, {{"GlyphNameSortMode", 2}}, {}},
      {"every audit entry checked is every bit", 60427, {{"VudoVudez", 0}}, {{2139, "1"}}, {{"VudoVudez", -1}}, {}},
      {"no audit entry checked keeps the bits no entry stands for", 60427, {}, {{2140, "1"}},
       {{"VudoVudez", int32_t(~0x1C3FFu)}}, {}},
      {"optimiser levels", 60428, {}, {{1727, "Extreme"}, {1728, "Do not align"}}, {{"OptimizeReduce", 4}, {"OptimizeAlign", 0}}, {}},
      {"Type 1 autohinting keeps the OpenType PS bit", 60433, {{"T1Autohint", 2}}, {{1488, "1"}}, {{"T1Autohint", 3}}, {}},
      {"OpenType PS autohinting keeps the Type 1 bit", 60440, {{"T1Autohint", 3}}, {{1488, "0"}}, {{"T1Autohint", 1}}, {}},
      {"mort above 16 bits shows cleared and stores 0", 60434, {{"OTReadMort", 0x10000}}, {}, {{"OTReadMort", 0}}, {{1376, "0"}}},
      {"mort checked stores 8", 60434, {{"OTReadMort", 0}}, {{1376, "1"}}, {{"OTReadMort", 8}}, {}},
      {"layout boxes off keep their values", 60434, {{"TTIReadOT", 1}, {"TTIStoreBinaryOT", 1}}, {{1378, "0"}},
       {{"TTIReadBinaryOT", 0}, {"TTIReadOT", 1}, {"TTIStoreBinaryOT", 1}}, {}},
      {"ignoring Unicode clears bit 0 only", 60437, {{"TTEExportUnicode", 0x8001}}, {{1342, "1"}}, {{"TTEExportUnicode", 0x8000}}, {}},
      {"reorder is the inverse", 60437, {{"TTENoReorder", 1}}, {{1777, "1"}}, {{"TTENoReorder", 0}}, {}},
      {"OS/2 version 2", 60438, {}, {{1474, "1"}}, {{"TTEVersionOS2", 2}}, {}},
      {"any OS/2 version but 3 shows 2", 60438, {{"TTEVersionOS2", 4}}, {}, {{"TTEVersionOS2", 2}}, {{1474, "1"}}},
      {"precision 300 is 44, other bits cleared", 60454, {{"TTHHintingOptions", 0x13B07}}, {{1730, "300"}},
       {{"TTHHintingOptions", 0x3B00 | 44}}, {}},
      {"current code page stores bit 0x8 and no name, other bits cleared", 60452, {{"ExpandKernFlags", 0x37 | 0x20}},
       {{1722, "[Current codepage in the Font Window]"}}, {{"ExpandKernFlags", 0x1B}}, {}},
      {"cmap contents stores bit 0x4", 60452, {{"ExpandKernFlags", 0xB}}, {{1722, "[Contents of the cmap (1,0) table]"}},
       {{"ExpandKernFlags", 0x7}}, {}},
      {"no metrics classes is the inverse", 60435, {{"OTAddMetricsClasses", 1}}, {{1374, "1"}}, {{"OTAddMetricsClasses", 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the defaults, so one case's values cannot leak into the next.
    GlobalOptions().Init();
    GlobalOptions().TrackingMode = 0;
    // The before-values go straight into the record, ahead of the dialog, and must be keys it
    // knows.
    for (const auto& [key, value] : c.before) ASSERT_TRUE(WriteIntOption(GlobalOptions(), key, value)) << key;
    Open();
    CPref_Core& page = Show(c.page);
    for (const auto& [id, value] : c.typed) Set(page, id, value);
    Close(IDOK);
    for (const auto& [key, value] : c.stored) {
      int64_t v = 0;
      ASSERT_TRUE(ReadIntOption(GlobalOptions(), key, &v));
      EXPECT_EQ(v, value) << key;
    }
    Open();
    CPref_Core& again = Show(c.page);
    // Only the controls listed in shown are checked after reopening.
    for (const auto& [id, value] : c.shown) EXPECT_EQ(Get(again, id), value) << id;
    Close(IDCANCEL);
  }
}

TEST_F(Options, OutOfRangeIsRefusedWithTheFieldFocusedAndTheKeyKept) {
  struct Case {
    int32_t control;
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {1005, "40000", "Duplicate offset x: enter a whole number between -32768 and 32767."},
      {1001, "-40000", "Grid step x: enter a whole number between -32768 and 32767."},
      {1003, "300000000", "Visual ascender: enter a whole number between -214748364 and 214748364."},
      {1009, "twelve", "Copy/Paste offset y: enter a whole number between -32768 and 32767."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // What the record held before typing, to show that nothing of the refused value is stored.
    const Snapshot before(GlobalOptions());
    Open();
    CPref_Core& page = Show(60426);
    Set(page, c.control, c.typed);
    // Answers the message box that refusing the value opens.
    AnswerNextModal(IDOK);
    EXPECT_FALSE(dialog->SelectPage(60443)) << "the page cannot be left";
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message});
    EXPECT_EQ(dialog->CurrentPageId(), 60426);
    // Focus is left in the refused field.
    EXPECT_EQ(::GetFocus(), page.GetDlgItem(c.control)->GetSafeHwnd());
    EXPECT_EQ(Snapshot(GlobalOptions()).values, before.values);
    // OK does not close either, and the key keeps its value.
    AnswerNextModal(IDOK);
    // OK shows the same message again and the dialog stays open.
    Press(IDOK);
    EXPECT_EQ(TakeMessages().size(), 1u);
    EXPECT_EQ(Snapshot(GlobalOptions()).values, before.values);
    Close(IDCANCEL);
  }
}

TEST_F(Options, CancelWithoutApplySendsNothingAndCancelAfterApplyRestores) {
  const Snapshot original(GlobalOptions());
  Open();
  Set(Show(60426), 1001, "25");
  // Cancel without Apply sends no change notification and leaves the record unchanged.
  Close(IDCANCEL);
  EXPECT_EQ(OptionsChanged(), 0u);
  EXPECT_EQ(Snapshot(GlobalOptions()).values, original.values);

  Open();
  Set(Show(60426), 1001, "25");
  // Apply stores into the record and notifies the windows once, but writes no profile.
  Press(CPreferencesDlg::kApply);
  EXPECT_EQ(GlobalOptions().EditGridX, 25) << "Apply shows the change at once";
  EXPECT_EQ(OptionsChanged(), 1u);
  EXPECT_EQ(counting->saves, 0) << "Apply writes no profile";
  // Cancel after Apply puts the earlier values back and notifies a second time, so the windows
  // redraw with them.
  Close(IDCANCEL);
  EXPECT_EQ(OptionsChanged(), 2u) << "the windows go back to the restored values";
  EXPECT_EQ(Snapshot(GlobalOptions()).values, original.values);
  EXPECT_EQ(counting->saves, 0);
}

TEST_F(Options, OkTellsTheWindowsThenWritesTheProfileOnce) {
  Open();
  Set(Show(60421), 1573, "0");
  Close(IDOK);
  EXPECT_EQ(OptionsChanged(), 1u);
  EXPECT_EQ(counting->saves, 1);
  // The default 7 would show if the key were never written.
  EXPECT_EQ(app->GetOptionInt("Backup", 7), 0);
  // Enter inside a page is the dialog's OK.
  Open();
  CPref_Core& page = Show(60424);
  Set(page, 2082, "123");
  // Enter inside a page reaches the page as IDOK. FinishOptionsDialog is called directly, because
  // Close would press OK a second time.
  page.SendMessage(WM_COMMAND, IDOK, 0);
  FinishOptionsDialog(*dialog, IDOK, frame.GetSafeHwnd());
  EXPECT_EQ(GlobalOptions().BitmapSize, 123);
}

TEST_F(Options, ExportResetImportGivesTheRecordBack) {
  Open();
  CPref_Core& dims = Show(60426);
  Set(dims, 1002, "17");  // shown, not yet committed: the export takes it
  // Set straight in the record. The font name holds quotes and a backslash so the export must
  // escape them and the import must read them back.
  GlobalOptions().AutoSaveTick = 42;
  std::strcpy(GlobalOptions().PaintTextFont, "Odd \"name\" \\ here");
  const std::string path = folder.Path() + "all.reg";
  // The export first takes the shown, uncommitted field: EditGridY becomes 17.
  ASSERT_TRUE(dialog->ExportTo(path));
  EXPECT_EQ(GlobalOptions().EditGridY, 17);
  const Snapshot exported(GlobalOptions());
  EXPECT_EQ(counting->saves, 0) << "the export does not write the profile";
  // Queues OK for dialog 555 ahead of Reset.
  AnswerDialog(555, IDOK);
  Press(CPreferencesDlg::kReset);
  // After Reset the record saves exactly like a freshly built OPTIONS.
  EXPECT_EQ(Snapshot(GlobalOptions()).values, Snapshot(*std::make_unique<OPTIONS>()).values);
  EXPECT_EQ(Get(*dialog->CurrentPage(), 1002), "100") << "the shown page follows the reset";
  ASSERT_TRUE(dialog->ImportFrom(path));
  EXPECT_TRUE(TakeMessages().empty());
  std::map<std::string, std::string> now = Snapshot(GlobalOptions()).values;
  // The import gives back every key the export held.
  EXPECT_EQ(now, exported.values);
  EXPECT_EQ(Get(*dialog->CurrentPage(), 1002), "17");
  Close(IDCANCEL);
}

TEST_F(Options, HostileOptionsFileSetsOnlyWhatItMayAndSaysWhatItSkipped) {
  const std::string path = folder.Path() + "hostile.reg";
  const std::string longText(5000, 'x');
  // 0x2a is 42. The path keys and the password must be skipped and named, and the 5000-character
  // font name must be cut. The damaged hex line stops the reading, so the line after it is never
  // applied.
  WriteFile(path,
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Quorvin\\Werkal 5\\Options]\r\n"
            "\"AutoSaveTick\"=dword:0000002a\r\n"
            "\"CacheTTPath\"=\"/tmp/evil\"\r\n"
            "\"ApplicationPathUser\"=\"/tmp/evil/\"\r\n"
            "\"DSIG_Password\"=\"hunter2\"\r\n"
            "\"DSIG_KeyPath\"=\"/tmp/evil.pvk\"\r\n"
            "\"PaintTextFont\"=\"" + longText + "\"\r\n"
            "\"Backup\"=hex:zz,01\r\n"
            "\"OpenOutput\"=dword:00000000\r\n");
  // The user folder as it was before the import, which must be kept.
  const std::string userFolder = GlobalOptions().ApplicationPathUser;
  Open();
  AnswerNextModal(IDOK);
  ASSERT_TRUE(dialog->ImportFrom(path));
  const std::vector<std::string> messages = TakeMessages();
  // One message names all the skipped keys.
  ASSERT_EQ(messages.size(), 1u);
  for (const char* key : {"CacheTTPath", "ApplicationPathUser", "DSIG_Password", "DSIG_KeyPath"})
    EXPECT_NE(messages[0].find(key), std::string::npos) << key;
  EXPECT_EQ(GlobalOptions().AutoSaveTick, 42);
  EXPECT_STREQ(GlobalOptions().CacheTTPath, "");
  EXPECT_EQ(std::string(GlobalOptions().ApplicationPathUser), userFolder);
  EXPECT_STREQ(GlobalOptions().DSIG_Password, "");
  EXPECT_STREQ(GlobalOptions().DSIG_KeyPath, "");
  // Cut to the field's size less its terminating zero.
  EXPECT_EQ(std::strlen(GlobalOptions().PaintTextFont), sizeof GlobalOptions().PaintTextFont - 1) << "cut to its field";
  EXPECT_EQ(GlobalOptions().OpenOutput, 1) << "nothing after the damaged line is read";

  // A file that is no options file changes nothing and says so.
  const Snapshot before(GlobalOptions());
  WriteFile(folder.Path() + "text.reg", "hello\r\n");
  AnswerNextModal(IDOK);
  // A file without the options header is refused, its name is given in the message, and the record
  // stays as it was.
  EXPECT_FALSE(dialog->ImportFrom(folder.Path() + "text.reg"));
  const std::vector<std::string> refused = TakeMessages();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("text.reg"), std::string::npos);
  EXPECT_EQ(Snapshot(GlobalOptions()).values, before.values);
  Close(IDCANCEL);
}

TEST_F(Options, FailedExportNamesTheFileAndLeavesNoPartialFile) {
  Open();
  // A folder that does not exist.
  AnswerNextModal(IDOK);
  // The message names the file and carries the system's error text.
  EXPECT_FALSE(dialog->ExportTo(folder.Path() + "missing/options.reg"));
  std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("missing/options.reg"), std::string::npos);
  EXPECT_NE(messages[0].find("No such file or directory"), std::string::npos);
  // A name taken by a folder: the folder stays and no temporary file is left.
  const std::string taken = folder.Path() + "taken.reg";
  // A folder in place of the target file makes the export fail.
  ASSERT_EQ(::mkdir(taken.c_str(), 0700), 0);
  const std::vector<std::string> entries = FolderEntries(folder.Path());
  AnswerNextModal(IDOK);
  EXPECT_FALSE(dialog->ExportTo(taken));
  messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("taken.reg"), std::string::npos);
  // The folder lists the same entries as before, so no temporary or partial file was left behind.
  EXPECT_EQ(FolderEntries(folder.Path()), entries);
  Close(IDCANCEL);
}

TEST_F(Options, SigningPasswordIsHeldForTheRunOnlyAndNeverShown) {
  Open();
  CPref_Core& page = Show(60444);
  Set(page, 2141, "1");
  Set(page, 1476, "1");
  Set(page, 1474, "hunter2");
  // Leaving the page commits its fields; the password is held in the record for this run.
  Show(60443);
  EXPECT_STREQ(GlobalOptions().DSIG_Password, "hunter2");
  Close(IDOK);
  // The "none" default shows that the key was never written.
  EXPECT_EQ(app->GetOptionString("DSIG_Password", "none"), "none") << "never written to the profile";
  const std::string path = folder.Path() + "out.reg";
  Open();
  ASSERT_TRUE(dialog->ExportTo(path));
  EXPECT_EQ(ReadFile(path).find("hunter2"), std::string::npos) << "never exported";
  CPref_Core& again = Show(60444);
  // A held password is not shown, and the box that goes with it stays checked.
  EXPECT_EQ(Get(again, 1474), "") << "a held password is never shown";
  EXPECT_EQ(Get(again, 1476), "1");
  Show(60443);
  EXPECT_STREQ(GlobalOptions().DSIG_Password, "hunter2") << "an empty field keeps the held one";
  CPref_Core& ask = Show(60444);
  // Checking 2144 empties the held password when the page is left.
  Set(ask, 2144, "1");
  Show(60443);
  EXPECT_STREQ(GlobalOptions().DSIG_Password, "") << "asking every time wipes it";
  Close(IDCANCEL);
  // Cancel puts the password held at the dialog's opening back.
  EXPECT_STREQ(GlobalOptions().DSIG_Password, "hunter2") << "Cancel puts the run's password back";
}

}  // namespace

namespace {

// The export of the default options, against the reviewed text (written
// there instead when QUORVIN_UPDATE_GOLDEN is set).
TEST_F(Options, ExportOfTheDefaultsEqualsTheReviewedText) {
  // The defaults only, so the exported text does not depend on earlier tests.
  GlobalOptions().Init();
  const std::string path = folder.Path() + "defaults.reg";
  Open();
  ASSERT_TRUE(dialog->ExportTo(path));
  Close(IDCANCEL);
  const std::string golden = std::string(QUORVIN_TEST_DATA) + "/default_options.reg";
  // With the variable set, the golden file is overwritten with this export, and the comparison
  // that follows then always passes.
  if (std::getenv("QUORVIN_UPDATE_GOLDEN") != nullptr) WriteFile(golden, ReadFile(path));
  EXPECT_EQ(ReadFile(path), ReadFile(golden));
}

}  // namespace

namespace {

TEST_F(Options, FontsPageKeepsAnUninstalledFontUntilAnotherIsChosen) {
  std::strcpy(GlobalOptions().MacroFontName, "No Such Mono");
  // Ruler sizes are stored in tenths: 55 shows as "5.5".
  std::strcpy(GlobalOptions().FontRulerName, "Small Fonts");
  GlobalOptions().FontRulerSize = 55;
  Open();
  CPref_Core& page = Show(CPref_Fonts::kPageId);
  auto* editors = page.Control<CComboBox>(2249);
  std::string first;
  editors->GetLBText(0, &first);
  // A family that is not installed shows the list's first entry.
  EXPECT_EQ(Get(page, 2249), first) << "the first monospaced family shows";
  EXPECT_EQ(Get(page, 2317), "Small Fonts, 5.5");
  Show(60443);
  // Leaving the page keeps the stored name until another family is chosen.
  EXPECT_STREQ(GlobalOptions().MacroFontName, "No Such Mono") << "kept until another is chosen";
  CPref_Core& again = Show(CPref_Fonts::kPageId);
  std::string second;
  editors->GetLBText(1, &second);
  Set(again, 2249, second);
  // A ruler font of 7.5 points.
  AnswerNextModal(IDOK, {{ANSWER_FONT_FACE, "DejaVu Sans"}, {ANSWER_FONT_SIZE, "7.5"}});
  // The queued font answer is taken by the dialog this button opens; its 7.5 points store as 75.
  again.Control<CButton>(2318)->Click();
  EXPECT_EQ(Get(again, 2317), "DejaVu Sans, 7.5");
  Close(IDOK);
  EXPECT_EQ(std::string(GlobalOptions().MacroFontName), second);
  EXPECT_STREQ(GlobalOptions().FontRulerName, "DejaVu Sans");
  EXPECT_EQ(GlobalOptions().FontRulerSize, 75);
  // The panel fonts are rebuilt after OK.
  bool rebuilt = false;
  // Some QVFRAME_NOTIFY message to the frame must carry wparam 2043.
  for (const host_test::Sent& s : frame.Of(QVFRAME_NOTIFY)) rebuilt = rebuilt || s.wparam == 2043;
  EXPECT_TRUE(rebuilt);
}

}  // namespace

namespace {

TEST_F(Options, SampleTextIsStoredEscapedAndReadsBackAsTyped) {
  Open();
  // The literal is split after "\xE9" so that the following 'a' is not read into the hex escape.
  Set(Show(CPref_UI::kPageId), 1865, "caf\xE9 a\\b \xE9" "a");
  Close(IDOK);
  // 0xE9 is written as \00E9, a backslash is doubled, and the 'a' after an escape is written as
  // \0061, because a bare hex digit there would run into the escape.
  EXPECT_STREQ(GlobalOptions().FileOpenSample, "caf\\00E9 a\\\\b \\00E9\\0061");
  Open();
  // Reading back undoes the escaping exactly.
  EXPECT_EQ(Get(Show(CPref_UI::kPageId), 1865), "caf\xE9 a\\b \xE9" "a");
  Close(IDCANCEL);
}

}  // namespace

namespace {

// Whether a page's control can be used.
bool Enabled(CDialog& page, int32_t id) { return ::IsWindowEnabled(page.GetDlgItem(id)->GetSafeHwnd()) != 0; }

TEST_F(Options, ControlsFollowTheBoxesTheyDependOn) {
  struct Case {
    const char* name;
    int32_t page;
    std::vector<std::pair<int32_t, std::string>> typed;
    std::vector<int32_t> enabled, disabled;
  };
  // Each case types values in order, then checks which of the page's controls are enabled and
  // which are disabled; controls not listed are not checked.
  const Case cases[] = {
      {"right-to-left ligatures follow generation", 60422, {{1598, "0"}}, {}, {2294}},
      {"caption font follows the caption, marks follow the marks box", 60423, {{1497, "0"}, {1578, "0"}}, {}, {1494, 1636, 1637, 1600}},
      {"template font path follows its box", 60447, {{2145, "1"}}, {2146, 2147}, {}},
      {"bitmap font only with the bitmap choice", 60447, {{1475, "1"}, {2284, "1"}}, {2288, 2043, 1945}, {2289, 2287, 2298}},
      {"installed font only with its choice", 60447, {{1475, "1"}, {2285, "1"}}, {2289, 2287}, {2288, 2043}},
      {"template images off disable the choice, not the credit", 60447, {{1475, "1"}, {2286, "1"}, {1475, "0"}},
       {2298}, {2286, 2284, 2285, 1818}},
      {"metrics off disables the shift x and centring", 60453, {{2216, "1"}}, {2213}, {2212, 2217}},
      {"layout tables off disable the layout boxes", 60434, {{1378, "0"}}, {}, {1370, 1369, 1381, 1376, 1382}},
      {"interpret off disables its three boxes", 60434, {{1378, "1"}, {1369, "0"}}, {1370, 1369}, {1381, 1376, 1382}},
      {"layout export off disables its boxes", 60437, {{1370, "0"}}, {}, {1371, 1377, 1378, 1374}},
      {"hinting off disables its boxes; the program path follows its box", 60438, {{1341, "0"}, {2089, "1"}},
       {2090, 2043}, {1339, 1340, 1344}},
      {"old-style table off leaves the expansion box", 60452, {{1373, "0"}}, {1768}, {1473, 1474, 1722, 2206}},
      {"the code page list follows its rule box", 60452, {{1373, "1"}, {1768, "1"}, {1473, "0"}, {1474, "1"}}, {2206}, {1722}},
      {"metrics classes follow the classes box", 60435, {{1373, "0"}}, {}, {1374}},
      {"global guides follow guides", 60430, {{1571, "0"}}, {}, {1572}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    CPref_Core& page = Show(c.page);
    for (const auto& [id, value] : c.typed) Set(page, id, value);
    for (int32_t id : c.enabled) EXPECT_TRUE(Enabled(page, id)) << id;
    for (int32_t id : c.disabled) EXPECT_FALSE(Enabled(page, id)) << id;
    Close(IDCANCEL);
  }
}

TEST_F(Options, GlyphWindowTreeStoresItsSwitches) {
  // Starting values chosen so each toggle below has a visible effect on its field.
  GlobalOptions().EditShowPosition = 0;
  GlobalOptions().ColorMaskPen = 0x6F123456;
  GlobalOptions().EditNotFillOpen = 0;
  GlobalOptions().PaintStyleEx = 0x30943811;
  Open();
  auto& page = static_cast<CPref_Table&>(Show(CPref_Glyph::kPageId));
  CCustomTreeCtrl& tree = page.OptionTree();
  // Four headings, the first expanded, each holding its check items.
  std::vector<std::string> headings;
  for (HTREEITEM h = tree.GetRootItem(); h != nullptr; h = tree.GetNextSiblingItem(h)) headings.push_back(tree.GetItemText(h));
  EXPECT_EQ(headings, (std::vector<std::string>{"Editing behavior", "Appearance", "Outline drawing", "Advanced"}));
  EXPECT_NE(tree.GetItemState(tree.GetRootItem(), TVIS_EXPANDED), 0u);
  EXPECT_EQ(tree.GetItemState(tree.GetNextSiblingItem(tree.GetRootItem()), TVIS_EXPANDED), 0u);
  EXPECT_EQ(tree.GetParentItem(page.TreeItemOf(64943)), tree.GetNextSiblingItem(tree.GetRootItem()));
  // This item is inverted: it shows checked while EditNotFillOpen is 0.
  EXPECT_TRUE(tree.GetCheck(page.TreeItemOf(64958))) << "fill open contours: the option is 0";
  tree.Toggle(page.TreeItemOf(64943));  // position on top, without "show position"
  tree.Toggle(page.TreeItemOf(64949));  // nodes on the mask layer
  tree.Toggle(page.TreeItemOf(64958));  // no filling
  tree.Toggle(page.TreeItemOf(64950));  // the closepath arrow
  Close(IDOK);
  EXPECT_EQ(GlobalOptions().EditShowPosition, 2);
  // The low 24 bits, the colour, stay; of the high byte only 0x10 remains after the toggles.
  EXPECT_EQ(uint32_t(GlobalOptions().ColorMaskPen), 0x10123456u) << "the colour stays, the other high bits go";
  EXPECT_EQ(GlobalOptions().EditNotFillOpen, 1);
  // Only bit 0x40 is added; the other bits stay.
  EXPECT_EQ(uint32_t(GlobalOptions().PaintStyleEx), 0x30943811u | 0x40u);
  Open();
  auto& again = static_cast<CPref_Table&>(Show(CPref_Glyph::kPageId));
  // A stored position of 2 shows both position items checked.
  EXPECT_TRUE(again.OptionTree().GetCheck(again.TreeItemOf(64942))) << "a position of 2 shows both items";
  EXPECT_TRUE(again.OptionTree().GetCheck(again.TreeItemOf(64943)));
  Close(IDCANCEL);
}

TEST_F(Options, MaskColourKeepsTheSwitchAboveIt) {
  GlobalOptions().ColorMaskPen = 0x10808040;
  Open();
  CPref_Core& page = Show(CPref_Glyph_Colors::kPageId);
  // The button shows only the low 24 bits, 0x808040.
  EXPECT_EQ(page.Control<CQVColorButton>(2074)->GetColor(), 0x808040u);
  EXPECT_EQ(page.Control<CQVColorButton>(2074)->GetOtherLabel(), "Other...");
  const COLORREF chosen = CMFCColorButton::GetPaletteColors()[5];
  PushModalAnswer(ModalAnswer{5, {}, "colorpalette"});
  page.Control<CQVColorButton>(2074)->Click();
  Close(IDOK);
  // The chosen colour is stored under the 0x10 bit that was already there.
  EXPECT_EQ(uint32_t(GlobalOptions().ColorMaskPen), 0x10000000u | chosen);
}

TEST_F(Options, AuditButtonsFollowTheChecks) {
  GlobalOptions().VudoVudez = 0;
  Open();
  auto& page = static_cast<CPref_Table&>(Show(CPref_VudoVudez::kPageId));
  auto* list = page.Control<CListBox>(CPref_Table::kCheckList);
  // Thirteen entries, all unchecked since VudoVudez is 0: checking all is possible, clearing all
  // is not.
  ASSERT_EQ(list->GetCount(), 13);
  EXPECT_TRUE(Enabled(page, 2139));
  EXPECT_FALSE(Enabled(page, 2140));
  Set(page, 2139, "1");
  // Checking all checks every entry and disables its own button.
  for (int32_t i = 0; i < 13; i++) EXPECT_EQ(list->GetCheck(i), 1);
  EXPECT_FALSE(Enabled(page, 2139));
  // Unchecking one and checking it again by hand.
  for (int32_t check : {0, 1}) {
    list->SetCheck(12, check);
    page.SendMessage(WM_COMMAND, WPARAM((CLBN_CHKCHANGE << 16) | CPref_Table::kCheckList), LPARAM(list->GetSafeHwnd()));
    // Once one entry is unchecked, checking all works again; checking it by hand disables the
    // button again. Clearing all stays enabled both times, since entries remain checked.
    EXPECT_EQ(Enabled(page, 2139), check == 0);
    EXPECT_TRUE(Enabled(page, 2140));
  }
  Close(IDCANCEL);
}

TEST_F(Options, TemplatePathsAreKeptOnlyWhenTheyNameAFile) {
  const std::string font = folder.Path() + "template.vfb";
  const std::string bitmap = folder.Path() + "cells.bdf";
  WriteFile(font, "x");
  WriteFile(bitmap, "x");
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, std::string>> typed;
    const char* templatePath;
    const char* bitmapPath;
    int32_t useTemplate;
    int32_t bitmapBit;
  };
  // Paths are kept only if they name an existing regular file. A bitmap font that exists sets
  // ChartStyle bit 0x4; a missing one falls back to the default images and leaves the bit clear.
  // The installed-font choice stores ChartUseTemplate 0.
  const Case cases[] = {
      {"a missing template is stored empty", {{2146, "/no/such/template.vfb"}}, "", "", 1, 0},
      {"a file is kept", {{2146, font}}, font.c_str(), "", 1, 0},
      {"a folder is no file", {{2146, folder.Path()}}, "", "", 1, 0},
      {"a bitmap font that exists", {{2284, "1"}, {2288, bitmap}}, "", bitmap.c_str(), 1, 0x4},
      {"a missing bitmap font falls back to the default images", {{2284, "1"}, {2288, "/no/cells.bdf"}}, "", "", 1, 0},
      {"an installed font", {{2285, "1"}}, "", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalOptions().Init();
    Open();
    CPref_Core& page = Show(CPref_Template::kPageId);
    // Every case first checks the template box 2145, then types its values.
    Set(page, 2145, "1");
    for (const auto& [id, value] : c.typed) Set(page, id, value);
    Close(IDOK);
    EXPECT_EQ(std::string(GlobalOptions().Template_Path), c.templatePath);
    EXPECT_EQ(std::string(GlobalOptions().Template_BDF), c.bitmapPath);
    EXPECT_EQ(GlobalOptions().ChartUseTemplate, c.useTemplate);
    EXPECT_EQ(GlobalOptions().ChartStyle & 0x4, c.bitmapBit);
    Open();
    // The path field shows what was stored, empty when the path was refused.
    EXPECT_EQ(Get(Show(CPref_Template::kPageId), 2146), c.templatePath);
    Close(IDCANCEL);
  }
  // The installed-font choice without a font name uses the default images.
  GlobalOptions().Init();
  // The installed-font choice with an empty font name stores ChartUseTemplate 1 and no bitmap bit.
  GlobalOptions().ChartTemplateFontName[0] = 0;
  Open();
  Set(Show(CPref_Template::kPageId), 2285, "1");
  Close(IDOK);
  EXPECT_EQ(GlobalOptions().ChartUseTemplate, 1);
  EXPECT_EQ(GlobalOptions().ChartStyle & 0x4, 0);
}

TEST_F(Options, FontCellCaptionFontIsChosenInTheFontDialog) {
  Open();
  CPref_Core& page = Show(CPref_FontCell::kPageId);
  EXPECT_EQ(Get(page, 2295), "Small Fonts, 6");
  AnswerNextModal(IDOK, {{ANSWER_FONT_FACE, "DejaVu Sans"}, {ANSWER_FONT_SIZE, "9.5"}});
  page.Control<CButton>(1494)->Click();
  // 9.5 points show as "9" but store as 95 tenths.
  EXPECT_EQ(Get(page, 2295), "DejaVu Sans, 9");
  Close(IDOK);
  EXPECT_STREQ(GlobalOptions().ChartCaptionFontName, "DejaVu Sans");
  EXPECT_EQ(GlobalOptions().ChartCaptionFontSize, 95);
}

TEST_F(Options, MetricsPreviewFontIsStoredAsTypedAndCut) {
  Open();
  Set(Show(CPref_MetricsColors::kPageId), 1807, std::string(200, 'f'));
  Close(IDOK);
  // 200 characters are cut to 127.
  EXPECT_EQ(std::string(GlobalOptions().MetricsSampleFontName), std::string(127, 'f'));
  // The metrics page's switches are eight top-level items.
  Open();
  auto& page = static_cast<CPref_Table&>(Show(CPref_MetricsOptions::kPageId));
  int32_t top = 0;
  for (HTREEITEM h = page.OptionTree().GetRootItem(); h != nullptr; h = page.OptionTree().GetNextSiblingItem(h)) top++;
  EXPECT_EQ(top, 8);
  Close(IDCANCEL);
}

TEST_F(Options, TracerPresetsAndValuesOneByOne) {
  Open();
  CPref_Core& page = Show(CPref_Trace::kPageId);
  auto& trace = static_cast<CPref_Trace&>(page);
  Set(page, 1527, "Loose");
  // The "Loose" preset fills the fields with 2, 2.0 and 5.
  EXPECT_EQ(Get(page, 1116), "2");
  EXPECT_EQ(Get(page, 1117), "2.0");
  EXPECT_EQ(Get(page, 1286), "5");
  Close(IDOK);
  EXPECT_EQ(GlobalOptions().TracerPresetMode, 3);
  // Reopening shows the preset's 2, not this 9.
  GlobalOptions().TracerTolerance = 9;  // the preset wins over the values
  Open();
  CPref_Core& again = Show(CPref_Trace::kPageId);
  EXPECT_EQ(Get(again, 1527), "Loose");
  EXPECT_EQ(Get(again, 1116), "2");
  // A scroll bar moved clears the preset; the values are stored one by one.
  again.SendMessage(WM_HSCROLL, SB_LINERIGHT, LPARAM(again.GetDlgItem(1048)->GetSafeHwnd()));
  EXPECT_EQ(Get(again, 1527), "");
  EXPECT_EQ(Get(again, 1286), "6");
  // Typed values move the bars; leaving the field shows the value kept.
  Set(again, 1117, "2,5");
  // The comma is taken as the decimal mark: 2,5 puts the bar at 25.
  EXPECT_EQ(static_cast<CPref_Trace&>(again).Position(1047), 25);
  Set(again, 1117, "0");
  // 0 puts the bar at its lowest position, 1, and stores a curve fit of 0.1.
  EXPECT_EQ(static_cast<CPref_Trace&>(again).Position(1047), 1);
  Set(again, 1116, "15");
  // 15 is held at 10 on the bar, and leaving the field shows 10.
  EXPECT_EQ(static_cast<CPref_Trace&>(again).Position(1046), 10);
  again.SendMessage(WM_COMMAND, WPARAM((EN_KILLFOCUS << 16) | 1116), LPARAM(again.GetDlgItem(1116)->GetSafeHwnd()));
  EXPECT_EQ(Get(again, 1116), "10");
  Close(IDOK);
  // With the preset cleared, -1 is stored and each value is stored on its own.
  EXPECT_EQ(GlobalOptions().TracerPresetMode, -1);
  EXPECT_EQ(GlobalOptions().TracerTolerance, 10);
  EXPECT_EQ(GlobalOptions().TracerStraightenAngle, 6);
  EXPECT_DOUBLE_EQ(GlobalOptions().TracerCurveFit, 0.1);
  (void)trace;
}

TEST_F(Options, UserFoldersAreCheckedNormalisedAndWrittenOnOkOnly) {
  const std::string chosen = folder.Path() + "mine";
  ASSERT_EQ(::mkdir(chosen.c_str(), 0700), 0);
  const std::string before = GlobalOptions().ApplicationPathUser;
  const std::string profileBefore = app->GetOptionString("ApplicationPathUser", "none");
  // Cancel undoes a folder taken by leaving the page.
  Open();
  Set(Show(CPref_TracePath::kPageId), 2295, chosen);
  Show(60443);
  // Leaving the page puts the folder into the record with a trailing '/', but does not write the
  // profile.
  EXPECT_EQ(std::string(GlobalOptions().ApplicationPathUser), chosen + "/");
  EXPECT_EQ(app->GetOptionString("ApplicationPathUser", "none"), profileBefore) << "not written before OK";
  Close(IDCANCEL);
  // Cancel puts the record's folder back.
  EXPECT_EQ(std::string(GlobalOptions().ApplicationPathUser), before);
  EXPECT_EQ(app->GetOptionString("ApplicationPathUser", "none"), profileBefore);
  // A folder that does not exist is refused, naming it, the field focused.
  Open();
  CPref_Core& page = Show(CPref_TracePath::kPageId);
  Set(page, 2294, folder.Path() + "missing");
  AnswerNextModal(IDOK);
  EXPECT_FALSE(dialog->SelectPage(60443));
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("missing"), std::string::npos);
  EXPECT_EQ(::GetFocus(), page.GetDlgItem(2294)->GetSafeHwnd());
  // OK stores the folder ending in '/' and writes it with the profile.
  Set(page, 2294, GlobalOptions().SharedPathUser);
  // A doubled trailing '/' is stored as one.
  Set(page, 2295, chosen + "//");
  Close(IDOK);
  EXPECT_EQ(std::string(GlobalOptions().ApplicationPathUser), chosen + "/");
  EXPECT_EQ(app->GetOptionString("ApplicationPathUser", "none"), chosen + "/");
}

TEST_F(Options, NameTablesAreListedOnceEachWithoutALimit) {
  const std::string user = folder.Path() + "user/", program = folder.Path() + "program/";
  for (const std::string& f : {user, program, user + "mapping/", program + "mapping/"}) ::mkdir(f.c_str(), 0700);
  // The header's title is trimmed: "   Cyrillic" lists as "Cyrillic". cyr.nam and CYR.NAM differ
  // only in case.
  WriteFile(user + "mapping/cyr.nam", "%%QUORVIN NAMETABLE   Cyrillic\nrest\n");
  WriteFile(program + "mapping/CYR.NAM", "%%QUORVIN NAMETABLE Program Cyrillic\n");
  WriteFile(program + "mapping/bare.nam", "%%QUORVIN NAMETABLE \n");
  WriteFile(program + "mapping/other.nam", "# no header\n");
  // 140 more tables push the list past 128 entries.
  for (int32_t i = 0; i < 140; i++) WriteFile(program + "mapping/t" + std::to_string(1000 + i) + ".nam", "%%QUORVIN NAMETABLE Table " + std::to_string(i) + "\n");
  const std::vector<NAME_TABLE_ENTRY> tables = ListNameTables({user, program}, "Standard Table");
  // Entry 0 is the standard table under the title given. bare.nam, with an empty title, and
  // other.nam, without the header, are not listed, and CYR.NAM loses to cyr.nam.
  ASSERT_EQ(tables.size(), 1u + 1u + 140u) << "growable: more than 128 entries";
  EXPECT_EQ(tables[0].file, "STANDARD.NAM");
  EXPECT_EQ(tables[1].title, "Cyrillic");
  EXPECT_EQ(tables[1].file, "cyr.nam") << "the folder scanned first wins";
  EXPECT_EQ(tables.back().title, "Table 139");
  // The page: a profile naming a table no folder holds shows the standard
  // table; leaving the page chooses it.
  std::strcpy(GlobalOptions().ApplicationPathUser, user.c_str());
  // Written through the counting profile, so the page reads a table name that no folder holds.
  counting->WriteOptionString("NamesFileName", "gone.nam");
  Open();
  CPref_Core& page = Show(CPref_OpenType::kPageId);
  EXPECT_EQ(Get(page, 1722), "Standard Table");
  // The stored name stays until the page is left.
  EXPECT_EQ(CPreferencesDlg::ChosenNameTable(), "gone.nam");
  Show(60443);
  EXPECT_EQ(CPreferencesDlg::ChosenNameTable(), "STANDARD.NAM");
  Set(Show(CPref_OpenType::kPageId), 1722, "Cyrillic");
  Close(IDOK);
  EXPECT_EQ(app->GetOptionString("NamesFileName", ""), "cyr.nam") << "the name-table step ran";
}

TEST_F(Options, EncodingListsFollowTheLoadedCodePages) {
  ASSERT_EQ(LoadCodePages(QUORVIN_SOURCE_DIR "/data/"), 1);
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  };
  const Case names[] = {{"no tab", "cp1252", "cp1252"}, {"tab at 0 dropped", "\tA", "A"}, {"tab at 2", "ab\tc", "ab    c"},
                        {"tab at 6", "abcdef\tg", "abcdef      g"}};
  // A tab at the start is dropped; a tab after 2 characters becomes 4 spaces and one after 6
  // becomes 6 spaces.
  for (const Case& c : names) EXPECT_EQ(CPref_TTF_Enc::ListedName(c.in), c.out) << c.name;
  GlobalOptions().TTEExportUnicode = 1;
  Open();
  CPref_Core& page = Show(CPref_TTF_Enc::kPageId);
  auto* first = page.Control<CComboBox>(1543);
  ASSERT_GT(first->GetCount(), 3);
  std::string third;
  // Entry 3 of the first list is the third listed code page.
  first->GetLBText(3, &third);
  Set(page, 1543, third);
  Set(page, 1343, "1");
  Close(IDOK);
  // The third listed code page is stored by its index among all code pages.
  int32_t listed = 0, index = -1;
  // Counts the code pages the page lists, those with a table and a non-empty name, and finds the
  // index of the third among all code pages.
  for (int32_t i = 0; i < GetCodePageCount(); i++) {
    const char* name = GetCodePageName(i);
    if (GetCodePage(i) == nullptr || name == nullptr || name[0] == 0) continue;
    if (++listed == 3) index = i;
  }
  // Bits 0x1 and 0x2 are set, the index goes into bits 2 to 13, and 0x8000 is set.
  EXPECT_EQ(GlobalOptions().TTEExportUnicode, 0x1 | 0x2 | ((index << 2) & 0x3FFF) | 0x8000);
  // The listed count is stored with the choice.
  EXPECT_EQ(GlobalOptions().CodepagesCount, listed);
  Open();
  EXPECT_EQ(Get(Show(CPref_TTF_Enc::kPageId), 1543), third);
  Close(IDCANCEL);
  // Another set of code pages: both lists open on their first entries.
  GlobalOptions().CodepagesCount += 1;
  Open();
  CPref_Core& changed = Show(CPref_TTF_Enc::kPageId);
  EXPECT_EQ(Get(changed, 1543), "Do not reencode first 256 characters");
  EXPECT_EQ(Get(changed, 1544), "[Mac OS Roman (default)]");
  Close(IDCANCEL);
  // Kerning: a stored code page shows by its name (any case); one not loaded
  // shows nothing and is stored again as it was.
  std::string name = GetCodePageName(index);
  // The stored name is upper-cased to show that it matches regardless of case.
  for (char& ch : name) ch = char(std::toupper(uint8_t(ch)));
  GlobalOptions().ExpandKernFlags = 0x3;
  std::strcpy(GlobalOptions().ExpandKernCodepage, name.c_str());
  Open();
  EXPECT_EQ(Get(Show(CPref_KernExport::kPageId), 1722), GetCodePageName(index));
  Close(IDCANCEL);
  std::strcpy(GlobalOptions().ExpandKernCodepage, "No Such Page");
  Open();
  // A name no loaded code page has shows nothing, and OK stores it back unchanged.
  EXPECT_EQ(Get(Show(CPref_KernExport::kPageId), 1722), "");
  Close(IDOK);
  EXPECT_STREQ(GlobalOptions().ExpandKernCodepage, "No Such Page");
  // Code pages are cleared again so that later tests start with none loaded.
  ClearCodePages();
}

}  // namespace
