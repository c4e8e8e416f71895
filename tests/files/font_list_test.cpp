/*
 * Tests FONT_LIST, which holds fonts with a current index and a most-recently-used order, keeps
 * only FONT_LIST::kMaxLoaded loaded and parks the rest in private temporary files, reserves and
 * writes autosave files on a clock, and reopens them after a crash. The fixture moves TMPDIR, the
 * XDG folders, ApplicationPathUser and the profile into one mkdtemp folder before building the
 * list, because the list writes into those places from its first Add. Time is the global g_ms,
 * handed to the list through SetClock; tests move it and then call AutosaveTick, so every due or
 * not-due case is exact.
 */
#include "files/font_list.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/native/vfb_font.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/profile.h"
#include "platform/core/window.h"
#include "tests/files/native/font_compare.h"
#include "tests/files/native/rich_font.h"
#include "tests/support/recording_window.h"
#include "tests/support/temp_files.h"
#include "tests/support/options_guard.h"

namespace fs = std::filesystem;

namespace {

// Fake clock in milliseconds, read by the list through TestTick; SetUp starts it at 1000000 so the
// stamps below are start / 1000 plus the seconds passed.
uint32_t g_ms = 0;
uint32_t TestTick() { return g_ms; }

// Profile section where the list records each autosave as a value named by autosave_name with the
// file path as its text.
constexpr const char* kSection = "Werkal 5\\Autosave";

// A temporary home for everything the list writes: TMPDIR (parking), the
// XDG folders, ApplicationPathUser (autosaves) and the profile, all inside
// one folder; the old settings come back afterwards.
class FontListTest : public ::testing::Test {
 protected:
  // Everything must be redirected before MakeList and any Add, since Add already reserves an
  // autosave file under ApplicationPathUser. With AutoSaveTick at 10 the tests below expect a
  // 600-second interval.
  void SetUp() override {
    // mkdtemp rewrites the Xs in place, so each test gets its own root.
    char pattern[] = "/tmp/quorvin_fontlist_XXXXXX";
    root = mkdtemp(pattern);
    root += "/";
    fs::create_directories(root + "tmp");
    fs::create_directories(root + "config");
    fs::create_directories(root + "data");
    SaveEnv("TMPDIR", root + "tmp");
    SaveEnv("XDG_CONFIG_HOME", root + "config");
    SaveEnv("XDG_DATA_HOME", root + "data");
    OPTIONS& o = GlobalOptions();
    // Trailing slash because AutosaveFolder appends "Autosave/" straight to it.
    SetAppUser(root + "app/");
    o.AutoSave = 1;
    o.AutoSaveTick = 10;
    profile = std::make_unique<Profile>(root + "config/Quorvin/");
    g_ms = 1000000;
    list = MakeList();
  }
  void TearDown() override {
    // The list goes first, while the temporary folders are still in force, so whatever it does
    // when destroyed stays inside root.
    list.reset();
    SetMainWindow(nullptr);
    // Variables that had no value before the test are unset rather than set to an empty string.
    for (auto& [name, value] : savedEnv) {
      if (value.has_value())
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code error;
    fs::remove_all(root, error);
  }

  std::unique_ptr<FONT_LIST> MakeList() {
    auto l = std::make_unique<FONT_LIST>();
    // Profile and clock are set before the list is handed out, so no Add runs without them.
    l->SetProfile(profile.get(), kSection);
    l->SetClock(&TestTick);
    return l;
  }
  void SaveEnv(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    // Keeps the old value, or nullopt when unset, before overwriting it so TearDown can put it
    // back.
    savedEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  static void SetAppUser(const std::string& folder) {
    // Tests also point this at a path under a plain file to make the autosave folder impossible to
    // create.
    std::strncpy(GlobalOptions().ApplicationPathUser, folder.c_str(), 2047);
  }
  std::string AutosaveFolder() const { return root + "app/Autosave/"; }

  // A font as a file gives it: read back from its native form, so that a
  // later reload has nothing left to repair.
  std::string WriteRich() {
    // Saving and reading back the rich font gives the reference a reload is compared to, as in the
    // eviction test.
    auto made = rich_font::Make(2);
    const std::string file = root + "Rich.vfb";
    EXPECT_EQ(SaveFontFile(file.c_str(), made.get()), kSaveFontOk);
    return file;
  }
  static FONT* Read(const std::string& file) {
    FONT* font = nullptr;
    // The caller owns the result; it stays null, with a failed expectation, when the read fails.
    EXPECT_EQ(ReadFontFile(file.c_str(), &font), kReadFontOk);
    return font;
  }
  // An unmodified font of one glyph.
  static FONT* OneGlyphFont(int32_t seed) {
    FONT* font = new FONT(1);
    font->AddGlyph(rich_font::OutlineGlyph(1, "a", 0x61, seed), 0);
    // Cleared after AddGlyph so the font starts unmodified; tests set modified themselves when an
    // autosave must happen.
    font->modified = 0;
    return font;
  }
  static std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code form a missing folder gives an empty list instead of throwing, which
    // ClearLeavesNothing relies on.
    for (const auto& item : fs::directory_iterator(folder, error)) names.push_back(item.path().filename().string());
    return names;
  }
  static int32_t Mode(const std::string& path) {
    struct stat info;
    // Only the permission bits, so 0600 and 0700 can be compared directly; -1 means the path does
    // not exist.
    return ::stat(path.c_str(), &info) == 0 ? int32_t(info.st_mode & 0777) : -1;
  }

  std::string root;
  OptionsGuard options;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
  std::unique_ptr<Profile> profile;
  std::unique_ptr<FONT_LIST> list;
};

// Each Add returns its index and makes that font current and first in mru. Removing index 0
// renumbers the rest: mru {2, 1, 0} becomes {1, 0} and current 2 becomes 1.
TEST_F(FontListTest, NewAddAndRemoveKeepCurrentAndOrder) {
  EXPECT_EQ(list->current, -1);
  EXPECT_EQ(list->GetCurrentFont(), nullptr);
  EXPECT_EQ(list->GetFont(0), nullptr);
  EXPECT_EQ(list->GetFont(-1), nullptr);
  FONT* fonts[3];
  for (int32_t i = 0; i < 3; ++i) fonts[i] = OneGlyphFont(i);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(list->Add(fonts[i], nullptr), i);
  EXPECT_EQ(list->current, 2);
  EXPECT_EQ(list->mru, (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(list->FindFont(fonts[1]), 1);
  list->Remove(0);
  EXPECT_EQ(list->current, 1);
  EXPECT_EQ(list->mru, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(list->GetFont(0), fonts[1]);
  list->Remove(1);
  list->Remove(0);
  EXPECT_EQ(list->current, -1);
  EXPECT_TRUE(list->mru.empty());
}

// The name comes from full_name, else font_name, else "No-Name"; an entry added with a null font
// shows "Empty-Font".
TEST_F(FontListTest, DisplayNames) {
  FONT* full = new FONT(1);
  StrAssign(&full->info.full_name, "Full Name");
  StrAssign(&full->info.font_name, "FontName");
  FONT* ps = new FONT(1);
  StrAssign(&ps->info.font_name, "FontName");
  list->Add(full, nullptr);
  list->Add(ps, nullptr);
  list->Add(new FONT(1), nullptr);
  list->Add(nullptr, nullptr);
  const char* expected[] = {"Full Name", "FontName", "No-Name", "Empty-Font"};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(list->entries[size_t(i)]->display_name, expected[i]) << i;
  // The entry without a font has nothing to reload.
  EXPECT_EQ(list->GetFont(3), nullptr);
}

// FindPath compares case-sensitively and refuses null and empty. GetPath copies at most size - 1
// characters plus the terminator: "/fonts/Regular.otf" into 8 bytes gives "/fonts/" and still
// returns 1; an untitled entry, an index past the end or a null buffer give 0.
TEST_F(FontListTest, PathsCompareExactlyAndCopyIntoASizedBuffer) {
  list->Add(new FONT(1), "/fonts/Regular.otf");
  list->Add(new FONT(1), nullptr);
  EXPECT_EQ(list->FindPath("/fonts/Regular.otf"), 0);
  EXPECT_EQ(list->FindPath("/fonts/regular.otf"), -1);
  EXPECT_EQ(list->FindPath(nullptr), -1);
  EXPECT_EQ(list->FindPath(""), -1);
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(list->GetPath(0, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "/fonts/");
  EXPECT_EQ(list->GetPath(1, buffer, sizeof buffer), 0);
  EXPECT_EQ(list->GetPath(2, buffer, sizeof buffer), 0);
  EXPECT_EQ(list->GetPath(0, nullptr, 8), 0);
}

// After the adds, SetActive(1) sends nothing; once batch_active is zeroed, SetActive(0) still
// sends nothing, while SetActive(1) sends one QVFRAME_SETSTATE with 104 and 1 and leaves
// batch_active at 1.
TEST_F(FontListTest, SetActiveSendsOnlyInsideABatch) {
  RecordingWindow frame;
  SetMainWindow(frame.GetHandle());
  list->Add(new FONT(1), nullptr);
  list->Add(new FONT(1), nullptr);
  list->SetActive(1);
  EXPECT_TRUE(frame.MessagesOf(QVFRAME_SETSTATE).empty());
  list->batch_active = 0;
  list->SetActive(0);
  EXPECT_TRUE(frame.MessagesOf(QVFRAME_SETSTATE).empty());
  list->SetActive(1);
  EXPECT_EQ(frame.MessagesOf(QVFRAME_SETSTATE),
            (std::vector<RecordingWindow::Message>{{QVFRAME_SETSTATE, 104, 1}}));
  EXPECT_EQ(list->batch_active, 1);
}

// The prefix is the first three characters of the file name's stem ("Regular" gives "Reg"), the
// whole stem when shorter ("Ab"), or "qvs" for an untitled font, followed by four uppercase hex
// digits.
TEST_F(FontListTest, AutosaveNamesComeFromTheFileNameAndAreReserved) {
  list->Add(new FONT(1), "/fonts/Regular.vfb");
  list->Add(new FONT(1), nullptr);
  list->Add(new FONT(1), "/fonts/Ab");
  const char* prefixes[] = {"Reg", "qvs", "Ab"};
  for (int32_t i = 0; i < 3; ++i) {
    const FONT_LIST_ENTRY& e = *list->entries[size_t(i)];
    ASSERT_EQ(e.autosave_name.size(), std::strlen(prefixes[i]) + 4) << e.autosave_name;
    EXPECT_EQ(e.autosave_name.compare(0, std::strlen(prefixes[i]), prefixes[i]), 0);
    EXPECT_EQ(e.autosave_name.find_first_not_of("0123456789ABCDEF", std::strlen(prefixes[i])), std::string::npos);
    EXPECT_EQ(e.autosave_file, AutosaveFolder() + e.autosave_name + ".save.vfb");
    // Reserved at once, private, in a private folder.
    EXPECT_EQ(Mode(e.autosave_file), 0600);
  }
  EXPECT_EQ(Mode(AutosaveFolder()), 0700);
}

// The folder is checked on each reservation, not only the first, so its removal between two adds
// is repaired.
TEST_F(FontListTest, AnAutosaveFolderRemovedMeanwhileIsMadeAgain) {
  list->Add(new FONT(1), "/fonts/One.vfb");
  fs::remove_all(AutosaveFolder());
  list->Add(new FONT(1), "/fonts/Two.vfb");
  const FONT_LIST_ENTRY& e = *list->entries[1];
  ASSERT_FALSE(e.autosave_file.empty());
  EXPECT_EQ(Mode(e.autosave_file), 0600);
  EXPECT_EQ(Mode(AutosaveFolder()), 0700);
}

TEST_F(FontListTest, EvictionAtTheLimitAndReloadRestoresTheFont) {
  const std::string rich = WriteRich();
  FONT* first = Read(rich);
  StrAssign(&first->file_name, "/fonts/Rich.otf");
  first->modified = 1;
  list->Add(first, "/fonts/Rich.otf");
  // kMaxLoaded - 1 more fonts bring the loaded count exactly to the limit, with the modified,
  // pathed font the oldest.
  for (int32_t i = 1; i < FONT_LIST::kMaxLoaded; ++i) list->Add(OneGlyphFont(i), nullptr);
  EXPECT_EQ(int32_t(list->mru.size()), FONT_LIST::kMaxLoaded);
  EXPECT_TRUE(list->entries[0]->IsLoaded());

  // One more: the oldest goes to a parking file of the list's own.
  list->Add(OneGlyphFont(9999), nullptr);
  // Index kMaxLoaded, the newest, heads mru, and index 1 becomes the oldest still loaded.
  FONT_LIST_ENTRY& parked = *list->entries[0];
  EXPECT_FALSE(parked.IsLoaded());
  EXPECT_EQ(parked.font, nullptr);
  EXPECT_EQ(int32_t(list->mru.size()), FONT_LIST::kMaxLoaded);
  EXPECT_EQ(list->mru.front(), FONT_LIST::kMaxLoaded);
  EXPECT_EQ(list->mru.back(), 1);
  EXPECT_EQ(parked.path, "/fonts/Rich.otf");
  EXPECT_EQ(parked.parking_file.rfind(list->ParkingFolder(), 0), 0u);
  EXPECT_EQ(list->ParkingFolder().rfind(root + "tmp/", 0), 0u);
  EXPECT_EQ(Mode(list->ParkingFolder()), 0700);
  EXPECT_EQ(Mode(parked.parking_file), 0600);
  EXPECT_EQ(list->FindFont(first), -1);  // not loaded: not looked at

  // Asking for it reloads it, evicts the then oldest and makes it current.
  list->current = 5;
  // current was set to 5 beforehand to show that a reload moves it to the reloaded entry, which
  // also goes to the front of mru and pushes entries[1] out.
  FONT* back = list->GetFont(0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(list->current, 0);
  EXPECT_EQ(list->mru.front(), 0);
  EXPECT_FALSE(list->entries[1]->IsLoaded());
  EXPECT_EQ(int32_t(list->mru.size()), FONT_LIST::kMaxLoaded);
  std::unique_ptr<FONT> expected(Read(rich));
  font_compare::ExpectSameFont(*back, *expected);
  // The path and the modified flag come back with the font even though the parking file is the
  // list's own.
  EXPECT_STREQ(back->file_name, "/fonts/Rich.otf");
  EXPECT_EQ(back->modified, 1);
  // A loaded font is handed out without changing the order.
  list->current = 7;
  // A loaded entry is returned as it is: neither current nor mru changes.
  EXPECT_EQ(list->GetFont(0), back);
  EXPECT_EQ(list->current, 7);

  // The untitled font parked on the way keeps no path.
  char buffer[64];
  // Entry 1 was parked by the reload above and, being untitled, gives back no path and a clean
  // font.
  EXPECT_EQ(list->GetPath(1, buffer, sizeof buffer), 0);
  ASSERT_NE(list->GetFont(1), nullptr);
  EXPECT_EQ(list->GetFont(1)->file_name, nullptr);
  EXPECT_EQ(list->GetFont(1)->modified, 0);
}

// Damage 0 deletes the parking file and damage 1 cuts it to half its bytes. Both give null twice
// without removing the entry, and once the bytes are written back the next call loads the font, so
// a failure is not remembered.
TEST_F(FontListTest, AMissingOrDamagedParkingFileAnswersNullEachTime) {
  for (int32_t i = 0; i < 3; ++i) list->Add(OneGlyphFont(i), nullptr);
  for (int32_t damage = 0; damage < 2; ++damage) {
    list->UnloadEntry(damage);
    FONT_LIST_ENTRY& e = *list->entries[size_t(damage)];
    ASSERT_FALSE(e.IsLoaded());
    const std::string parking = e.parking_file;
    const std::string good = test_files::ReadFile(parking);
    if (damage == 0)
      fs::remove(parking);
    else
      test_files::WriteFile(parking, good.substr(0, good.size() / 2));
    EXPECT_EQ(list->GetFont(damage), nullptr);
    EXPECT_EQ(list->GetFont(damage), nullptr);
    EXPECT_EQ(list->Count(), 3);
    // The file back in place: the next call reads it.
    test_files::WriteFile(parking, good);
    ASSERT_NE(list->GetFont(damage), nullptr) << damage;
    EXPECT_STREQ(list->GetFont(damage)->glyphs->data[0]->name, "a");
  }
}

TEST_F(FontListTest, AFontThatCannotBeParkedStaysLoaded) {
  // TMPDIR names a file: no parking folder can be made.
  test_files::WriteFile(root + "blocker", "x");
  // TMPDIR now names a regular file, so no parking folder can be created under it.
  setenv("TMPDIR", (root + "blocker").c_str(), 1);
  FONT* font = OneGlyphFont(1);
  list->Add(font, nullptr);
  // A failed park leaves the font loaded and its place in mru as it was.
  list->UnloadEntry(0);
  EXPECT_TRUE(list->entries[0]->IsLoaded());
  EXPECT_EQ(list->GetFont(0), font);
  EXPECT_EQ(list->mru, std::vector<int32_t>{0});
}

// A font a window shows is held by that window: it is never parked, at
// the limit or when asked, and the list goes over its limit instead.
TEST_F(FontListTest, AShownFontIsNotParked) {
  FONT* shown = OneGlyphFont(0);
  list->Add(shown, nullptr);
  // The predicate stands in for the windows; while it answers true for shown, neither UnloadEntry
  // nor the limit parks entry 0.
  list->SetShownTest([shown](const FONT* f) { return f == shown; });
  list->UnloadEntry(0);
  EXPECT_TRUE(list->entries[0]->IsLoaded());
  // kMaxLoaded more adds push past the limit, and entry 1, the oldest that may be parked, is the
  // one unloaded.
  for (int32_t i = 1; i <= FONT_LIST::kMaxLoaded; ++i) list->Add(OneGlyphFont(i), nullptr);
  EXPECT_TRUE(list->entries[0]->IsLoaded());
  // The oldest of the others went in its place.
  EXPECT_FALSE(list->entries[1]->IsLoaded());
  EXPECT_EQ(int32_t(list->mru.size()), FONT_LIST::kMaxLoaded);
  EXPECT_EQ(list->GetFont(0), shown);
  EXPECT_EQ(list->FindFont(shown), 0);
  // Once no window shows it, it goes as any other.
  list->SetShownTest(nullptr);
  list->UnloadEntry(0);
  EXPECT_FALSE(list->entries[0]->IsLoaded());
}

// Two fonts, of which only the first is ever modified; the second keeps its empty reservation
// throughout.
TEST_F(FontListTest, AutosaveTicks) {
  RecordingWindow frame;
  SetMainWindow(frame.GetHandle());
  FONT* font = OneGlyphFont(1);
  list->Add(font, "/fonts/Regular.vfb");
  FONT* still = OneGlyphFont(2);
  list->Add(still, nullptr);
  const FONT_LIST_ENTRY& e = *list->entries[0];
  const uint32_t start = g_ms;
  // Sets the clock to an absolute number of seconds after start and runs one tick.
  auto at = [&](uint32_t seconds) {
    g_ms = start + seconds * 1000;
    list->AutosaveTick();
  };
  // The reservation is an empty file, so a size above zero means a tick wrote it.
  auto saved = [&]() { return fs::file_size(e.autosave_file) > 0; };
  auto recorded = [&]() {
    std::string value;
    return profile->ReadText(kSection, e.autosave_name, value) && value == e.autosave_file;
  };

  // Unmodified: never, however long.
  at(100000);
  EXPECT_FALSE(saved());
  font->modified = 1;
  still->modified = 0;
  // Option off: nothing.
  GlobalOptions().AutoSave = 0;
  at(100001);
  EXPECT_FALSE(saved());
  GlobalOptions().AutoSave = 1;
  at(100002);
  ASSERT_TRUE(saved());
  EXPECT_TRUE(recorded());
  // start is 1000000 ms, so the stamp is 1000 + 100002 = 101002 seconds.
  EXPECT_EQ(e.stamp, (start / 1000) + 100002);
  EXPECT_EQ(Mode(e.autosave_file), 0600);
  EXPECT_EQ(FilesIn(AutosaveFolder()).size(), 2u);  // this one, and the other's reservation
  // The status bar said so, then went back to idle.
  auto texts = frame.MessagesOf(QVSTATUS_SETTEXT);
  ASSERT_EQ(texts.size(), 2u);
  // Two status texts: the first during the save, the second with 57345 after it.
  EXPECT_EQ(texts[1].wparam, 57345u);

  // Once per interval (10 minutes), counted from the last autosave.
  struct Step {
    uint32_t second;
    bool writes;
  };
  // The interval counts from the last write at 100002: 100601 is too early, 100602 writes, and the
  // next is due at 101202, so 100603 and 101201 do not write.
  const Step steps[] = {{100002 + 599, false}, {100002 + 600, true}, {100002 + 601, false}, {100002 + 1199, false},
                        {100002 + 1200, true}};
  for (const Step& s : steps) {
    // Emptying the file before each step makes saved() report only that step's write.
    fs::resize_file(e.autosave_file, 0);
    at(s.second);
    EXPECT_EQ(saved(), s.writes) << s.second;
  }
  // A save by the user starts the interval again with a fresh name.
  const std::string oldFile = e.autosave_file;
  const std::string oldName = e.autosave_name;
  at(100002 + 1700);
  // At 101702 this removes the old file and its profile value and reserves a new name; the next
  // write is due 600 seconds later, at 102302.
  list->ResetAutosave(0);
  EXPECT_FALSE(fs::exists(oldFile));
  EXPECT_FALSE(profile->Find(kSection, oldName));
  EXPECT_NE(e.autosave_file, oldFile);
  at(100002 + 1700 + 599);
  EXPECT_FALSE(saved());
  at(100002 + 1700 + 600);
  EXPECT_TRUE(saved());
  EXPECT_TRUE(recorded());
  EXPECT_EQ(fs::file_size(list->entries[1]->autosave_file), 0u);
}

TEST_F(FontListTest, ADueUnloadedFontIsAutosavedFromItsParkingFile) {
  FONT* changed = OneGlyphFont(1);
  changed->modified = 1;
  list->Add(changed, nullptr);
  list->Add(OneGlyphFont(2), nullptr);
  list->Add(OneGlyphFont(3), nullptr);
  list->UnloadEntry(0);
  list->UnloadEntry(1);
  list->current = 2;
  // 600 seconds after the adds every modified entry is due.
  g_ms += 600 * 1000;
  list->AutosaveTick();
  const FONT_LIST_ENTRY& a = *list->entries[0];
  const FONT_LIST_ENTRY& b = *list->entries[1];
  // Nothing reloaded, current unchanged.
  EXPECT_FALSE(a.IsLoaded());
  EXPECT_FALSE(b.IsLoaded());
  EXPECT_EQ(list->current, 2);
  // The parked, modified font is autosaved by copying its parking file byte for byte, without
  // loading it or changing current.
  EXPECT_EQ(test_files::ReadFile(a.autosave_file), test_files::ReadFile(a.parking_file));
  EXPECT_EQ(fs::file_size(b.autosave_file), 0u);
  std::string value;
  EXPECT_TRUE(profile->ReadText(kSection, a.autosave_name, value));
  EXPECT_FALSE(profile->Find(kSection, b.autosave_name));
}

TEST_F(FontListTest, AnUnwritableAutosaveFolderKeepsTheFontAndSaysSo) {
  RecordingWindow frame;
  SetMainWindow(frame.GetHandle());
  test_files::WriteFile(root + "blocker", "x");
  // ApplicationPathUser now lies under a plain file, so Add cannot reserve an autosave file.
  SetAppUser(root + "blocker/");
  FONT* font = OneGlyphFont(1);
  font->modified = 1;
  list->Add(font, nullptr);
  EXPECT_TRUE(list->entries[0]->autosave_file.empty());
  g_ms += 600 * 1000;
  list->AutosaveTick();
  EXPECT_EQ(list->GetFont(0), font);
  EXPECT_EQ(font->modified, 1);
  EXPECT_TRUE(profile->ValueNames(kSection).empty());
  const auto texts = frame.MessagesOf(QVSTATUS_SETTEXT);
  ASSERT_FALSE(texts.empty());
  // The failed tick leaves the font loaded and modified and records nothing in the profile.
  EXPECT_EQ(texts.back().wparam, 0u);  // not back to idle: the failure stays shown
  // Once the folder can be made, the next due tick autosaves.
  SetAppUser(root + "app/");
  g_ms += 600 * 1000;
  list->AutosaveTick();
  EXPECT_EQ(profile->ValueNames(kSection).size(), 1u);
}

TEST_F(FontListTest, ClearLeavesNothing) {
  for (int32_t i = 0; i < 3; ++i) {
    FONT* f = OneGlyphFont(i);
    f->modified = 1;
    list->Add(f, nullptr);
  }
  // All three are due and written, then entry 1 is parked, so Clear has autosaves, profile values
  // and a parking file to remove.
  g_ms += 600 * 1000;
  list->AutosaveTick();
  list->UnloadEntry(1);
  ASSERT_EQ(profile->ValueNames(kSection).size(), 3u);
  const std::string parking = list->ParkingFolder();
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->current, -1);
  EXPECT_TRUE(FilesIn(AutosaveFolder()).empty());
  EXPECT_TRUE(profile->ValueNames(kSection).empty());
  EXPECT_FALSE(fs::exists(parking));
  // And the profile file on disk agrees.
  Profile reread(root + "config/Quorvin/");
  // Reloading a fresh Profile from disk shows that Clear also wrote the emptied section out.
  reread.Load();
  EXPECT_TRUE(reread.ValueNames(kSection).empty());
}

// The open command of the tests: the native reader, the font untitled.
int32_t OpenNative(FONT_LIST& into, const char* path) {
  // Returns the new index, or -1 when the file cannot be read; the file name is cleared so the
  // recovered font comes back untitled.
  FONT* font = nullptr;
  if (ReadFontFile(path, &font) != kReadFontOk) return -1;
  StrAssign(&font->file_name, nullptr);
  return into.Add(font, nullptr);
}

TEST_F(FontListTest, RecoveryAfterAKilledProcess) {
  // Flushing first keeps buffered output from being written twice, once by each process.
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child has its own list and Profile on the same folder and its own copy of g_ms. It records
  // an autosave and then kills itself, so no destructor or Clear runs; _exit(3) is reached only if
  // kill returns.
  if (child == 0) {
    FONT_LIST crashing;
    Profile own(root + "config/Quorvin/");
    crashing.SetProfile(&own, kSection);
    crashing.SetClock(&TestTick);
    FONT* font = OneGlyphFont(7);
    font->glyphs->data[0]->SetName("recovered", 0);
    font->modified = 1;
    crashing.Add(font, nullptr);
    g_ms += 600 * 1000;
    crashing.AutosaveTick();
    kill(getpid(), SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  // Load rereads from disk the value the child wrote; the file it names is checked again after
  // recovery.
  ASSERT_EQ(profile->Load(), Profile::LoadStatus::Loaded);
  const auto names = profile->ValueNames(kSection);
  ASSERT_EQ(names.size(), 1u);
  std::string file;
  ASSERT_TRUE(profile->ReadText(kSection, names[0], file));
  // Each recorded file is handed to the callback; after a success the file and its profile value
  // are removed and the reopened entry gets a fresh autosave name.
  AUTOSAVE_RECOVERY result = list->RecoverAutosaves([&](const char* path) { return OpenNative(*list, path); });
  EXPECT_EQ(result.reopened, 1);
  EXPECT_TRUE(result.failed.empty());
  ASSERT_EQ(list->Count(), 1);
  FONT* font = list->GetFont(0);
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(font->glyphs->data[0]->name, "recovered");
  EXPECT_EQ(font->file_name, nullptr);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(profile->Find(kSection, names[0]));
  EXPECT_NE(list->entries[0]->autosave_name, names[0]);
}

TEST_F(FontListTest, RecoveryTakesOnlyItsOwnFiles) {
  const std::string folder = AutosaveFolder();
  fs::create_directories(folder);
  const std::string elsewhere = root + "Other.save.vfb";
  auto good = std::unique_ptr<FONT>(OneGlyphFont(1));
  ASSERT_EQ(SaveFontFile((folder + "Goo0001.save.vfb").c_str(), good.get()), kSaveFontOk);
  ASSERT_EQ(SaveFontFile(elsewhere.c_str(), good.get()), kSaveFontOk);
  ASSERT_EQ(SaveFontFile((folder + "Wrong.vfb").c_str(), good.get()), kSaveFontOk);
  fs::create_symlink(elsewhere, folder + "Lnk0001.save.vfb");
  test_files::WriteFile(folder + "Bad0001.save.vfb", "not a font");
  struct Value {
    const char* name;
    std::string file;
    bool dropped;
  };
  // Only Goo0001 and Bad0001 name regular files inside the folder ending in ".save.vfb". Out0001
  // lies outside, Dot0001 climbs out with "..", Wro0001 lacks the suffix, Lnk0001 is a symlink and
  // Gone001 does not exist.
  const Value values[] = {
      {"Goo0001", folder + "Goo0001.save.vfb", false},
      {"Bad0001", folder + "Bad0001.save.vfb", false},
      {"Out0001", elsewhere, true},
      {"Dot0001", folder + "../Other.save.vfb", true},
      {"Wro0001", folder + "Wrong.vfb", true},
      {"Lnk0001", folder + "Lnk0001.save.vfb", true},
      {"Gone001", folder + "Gone001.save.vfb", true},
  };
  for (const Value& v : values) profile->WriteText(kSection, v.name, v.file);
  // Number holds a number, not a path, so it is dropped too: 5 bad paths plus Number give the 6
  // below.
  profile->WriteDword(kSection, "Number", 5);
  AUTOSAVE_RECOVERY result = list->RecoverAutosaves([&](const char* path) { return OpenNative(*list, path); });
  EXPECT_EQ(result.reopened, 1);
  EXPECT_EQ(result.dropped, 6);
  EXPECT_EQ(result.failed, std::vector<std::string>{folder + "Bad0001.save.vfb"});
  EXPECT_EQ(list->Count(), 1);
  // What was opened is gone; what failed keeps file and value; the files of
  // values that were not ours stay where they are.
  EXPECT_FALSE(fs::exists(folder + "Goo0001.save.vfb"));
  // Dropped values leave the profile while their files stay; Bad0001 failed to open and keeps both
  // its file and its value.
  EXPECT_EQ(profile->ValueNames(kSection), std::vector<std::string>{"Bad0001"});
  EXPECT_TRUE(fs::exists(folder + "Bad0001.save.vfb"));
  EXPECT_TRUE(fs::exists(elsewhere));
  EXPECT_TRUE(fs::exists(folder + "Wrong.vfb"));
  EXPECT_TRUE(fs::is_symlink(folder + "Lnk0001.save.vfb"));
}

}  // namespace
