// The File commands through the real dialogs and message boxes, answered
// in advance by the harness: each case checks the messages shown, the
// font list, the font's flags, the autosave copy and the files on disk.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/font_dialogs.h"
#include "app/instance_request.h"
#include "app/recent_file_list.h"
#include "dialogs/open_installed_dlg.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/profile.h"
#include "platform/host/menu.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/host_app.h"
#include "platform/host/modal_script.h"
#include "platform/host/single_instance.h"
#include "tests/app/app_test_support.h"
#include "ui/last_folders.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"

namespace {

using app_test::AppTest;
using app_test::FileHolds;
using app_test::TakeMessages;
using app_test::WriteFont;
using host_test::AnswerDialog;
using test_files::ReadFile;
using test_files::WriteFile;

// Queues the answer for the next file dialog of that kind: its result code and one
// ANSWER_FILE_NAME value per path, in order, so a multi-select answer lists several names.
void AnswerFileDialog(const char* kind, int32_t result, std::vector<std::string> names) {
  ModalAnswer answer;
  answer.kind = kind;
  answer.result = result;
  for (std::string& n : names) answer.values.emplace_back(ANSWER_FILE_NAME, std::move(n));
  PushModalAnswer(answer);
}

// A null font gives an empty name, so a missing font shows up as a name mismatch.
const char* FontName(FONT* font) { return font != nullptr ? font->GetFontName() : ""; }

class FileCommands : public AppTest {
 protected:
  // Each case starts with the program running and two native fonts on disk, Alpha in a.vfb and
  // Beta in b.vfb. original keeps a.vfb's bytes so a case can tell whether a save touched the
  // file.
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    WriteFont(fonts + "a.vfb", "Alpha");
    WriteFont(fonts + "b.vfb", "Beta");
    original = ReadFile(fonts + "a.vfb");
  }
  // SendMessage handles the command before returning, so its dialogs and their answers are done
  // when Command returns.
  void Command(UINT id) { Frame().SendMessage(WM_COMMAND, id, 0); }
  // Opens a.vfb and marks it edited.
  FONT* OpenEdited() {
    // kOpenRemember puts the file on the recent-file list. The edited flag is then set directly,
    // leaving the font's contents as read.
    EXPECT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
    FONT* font = Fonts().GetCurrentFont();
    font->SetModified(1);
    return font;
  }
  std::string original;
};

// ---- Open ----

struct OPEN_CASE {
  const char* name;
  std::vector<std::string> files;  // in the fonts folder; "" for a.vfb twice
  int32_t opened;                  // fonts in the list afterwards
  const char* message;             // part of the one message shown, or null
};

TEST_F(FileCommands, OpenCases) {
  // Bytes that begin like text but hold no font, to reach the corrupted-file message.
  WriteFile(fonts + "damaged.vfb", "WLF10 not a font at all, just some bytes that go on");
  WriteFont(fonts + "CAPS.VFB", "Caps");
  WriteFont(fonts + "copy.bak", "Backup");
  WriteFile(fonts + "notes.txt", "text");
  WriteFile(fonts + "project.qvw", "print(1)");
  WriteFile(fonts + "tool.PY", "print(1)");
  // A real TrueType file from the system is copied twice, as .ttf and as .otf; its first 12 bytes
  // alone make the truncated case.
  const std::string sans = ReadFile("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
  WriteFile(fonts + "Sans.ttf", sans);
  WriteFile(fonts + "cut.ttf", sans.substr(0, 12));
  WriteFile(fonts + "Sans.otf", sans);
  // The .pfb and .IK files hold plain text. The cases expect the Type 1 reader to call it
  // corrupted and the Ikarus extension to be refused.
  WriteFile(fonts + "font.pfb", "not read");
  WriteFile(fonts + "font.IK", "not read");
  // Each case gives the fonts open afterwards and either no message or one message containing the
  // given part, which must also name the first file.
  const OPEN_CASE cases[] = {
      {"several", {"a.vfb", "b.vfb"}, 2, nullptr},
      {"open already", {"a.vfb", "a.vfb"}, 1, nullptr},
      {"capital extension", {"CAPS.VFB"}, 1, nullptr},
      {"backup copy", {"copy.bak"}, 1, nullptr},
      {"damaged", {"damaged.vfb"}, 0, "corrupted"},
      {"TrueType", {"Sans.ttf"}, 1, nullptr},
      {"damaged TrueType", {"cut.ttf"}, 0, "ends inside the file header at byte 12: the file is incomplete."},
      {"missing", {"gone.vfb"}, 0, "No such file or directory"},
      {"unknown extension", {"notes.txt"}, 0, "cannot open files of this type"},
      {"OpenType", {"Sans.otf"}, 1, nullptr},
      {"damaged Type 1", {"font.pfb"}, 0, "Type 1 font file is corrupted"},
      {"Ikarus", {"font.IK"}, 0, "Ikarus fonts cannot be opened yet"},
      {"project file", {"project.qvw"}, 0, "Nothing in it was run"},
      {"script file", {"tool.PY"}, 0, "extension"},
  };
  for (const OPEN_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    // DropFonts also closes the windows, so each case counts only its own fonts.
    DropFonts();
    for (const std::string& f : c.files) {
      // The Open command for the first file, the frame's open route for the rest.
      if (&f == &c.files.front()) {
        AnswerFileDialog("file-open", IDOK, {fonts + f});
        if (f == "gone.vfb") {
          // The dialog refuses a missing file: it goes through the open route.
          ClearModalAnswers();
          Frame().OpenFontFile((fonts + f).c_str(), kOpenRemember | kOpenRunMacro);
        } else {
          Command(ID_FILE_OPEN);
        }
      } else {
        Frame().OpenFontFile((fonts + f).c_str(), kOpenRemember | kOpenRunMacro);
      }
    }
    // TakeMessages also clears the record, so the next case starts with none.
    const std::vector<std::string> messages = TakeMessages();
    EXPECT_EQ(Fonts().Count(), c.opened);
    if (c.message != nullptr) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
      // Every failure names the file.
      EXPECT_NE(messages[0].find(fonts + c.files.front()), std::string::npos) << messages[0];
    } else {
      // front() is only evaluated when the expectation fails, and then the vector is not empty.
      EXPECT_TRUE(messages.empty()) << messages.front();
    }
    // No opened font is flagged modified, and each font's file_name matches its list entry's path,
    // including the TrueType and OpenType fonts that were converted on reading.
    for (int32_t i = 0; i < Fonts().Count(); ++i) {
      FONT* font = Fonts().GetFont(i);
      EXPECT_EQ(font->modified, 0);
      EXPECT_STREQ(font->file_name, Fonts().entries[size_t(i)]->path.c_str());
    }
  }
  // Nothing was written by opening.
  EXPECT_TRUE(FileHolds(fonts + "a.vfb", original));
}

// The dialog's names open in their given order, so the last one, index 1, becomes current. The
// recent list puts the newest file at File1.
TEST_F(FileCommands, SeveralFilesInOneDialogOpenInOrder) {
  AnswerFileDialog("file-open", IDOK, {fonts + "a.vfb", fonts + "b.vfb"});
  Command(ID_FILE_OPEN);
  ASSERT_EQ(Fonts().Count(), 2);
  EXPECT_STREQ(FontName(Fonts().GetFont(0)), "Alpha");
  EXPECT_STREQ(FontName(Fonts().GetFont(1)), "Beta");
  EXPECT_EQ(Fonts().current, 1);
  // Remembered in the recent-file list, newest first.
  EXPECT_EQ(Frame().Profile().GetProfileString("Recent File List", "File1", ""), fonts + "b.vfb");
  EXPECT_EQ(Frame().Profile().GetProfileString("Recent File List", "File2", ""), fonts + "a.vfb");
}

// A font just read has no cell pictures, so its new window need not forget
// any; once the window paints, its cells have their pictures.
TEST_F(FileCommands, AFontJustOpenedHasNoCellPicturesUntilItsWindowPaints) {
  AnswerFileDialog("file-open", IDOK, {fonts + "a.vfb"});
  Command(ID_FILE_OPEN);
  FONT* font = Fonts().GetCurrentFont();
  ASSERT_NE(font, nullptr);
  ASSERT_GT(font->GlyphCount(), 0);
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* glyph = font->GetGlyph(i);
    // Opening must not make cell pictures ahead of painting.
    if (glyph == nullptr) continue;  // an empty slot
    EXPECT_EQ(glyph->cellBitmap, nullptr) << i;
    EXPECT_TRUE(glyph->cellBitmapRect.IsEmpty()) << i;
  }
  // Running the message loop lets the new font window paint, which draws the cell pictures.
  host_test::RunUntilIdle();
  int32_t pictures = 0;
  for (int32_t i = 0; i < font->GlyphCount(); ++i)
    if (const GLYPH* glyph = font->GetGlyph(i)) pictures += glyph->cellBitmap != nullptr ? 1 : 0;
  // Only some cells need a picture; at least one is required.
  EXPECT_GT(pictures, 0);
}

// The test expects code -64 each time a path reaches the already open a.vfb, and 0 when a new file
// is read.
TEST_F(FileCommands, AlreadyOpenComparesCanonicalPathsNotCase) {
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), 0), 1);
  // The same file through a link and a "..": found, not read again.
  ASSERT_EQ(::symlink((fonts + "a.vfb").c_str(), (fonts + "link.vfb").c_str()), 0);
  int32_t code = 0;
  // Through the link, the path resolves to the open font, whose index is returned and nothing is
  // read.
  EXPECT_EQ(Frame().OpenFontFile((fonts + "link.vfb").c_str(), 0, &code), 1);
  EXPECT_EQ(code, -64);
  // The ".." path resolves to the same file.
  EXPECT_EQ(Frame().OpenFontFile((fonts + "../fonts/a.vfb").c_str(), 0, &code), 1);
  EXPECT_EQ(code, -64);
  EXPECT_EQ(Fonts().Count(), 1);
  // A.vfb is another file on this system.
  WriteFont(fonts + "A.vfb", "Upper");
  EXPECT_EQ(Frame().OpenFontFile((fonts + "A.vfb").c_str(), 0, &code), 1);
  EXPECT_EQ(code, 0);
  // A.vfb differs from a.vfb only in case, and it is read as a second font.
  EXPECT_EQ(Fonts().Count(), 2);
  // A path in one pair of double quotes opens without them.
  EXPECT_EQ(Frame().OpenFontFile(("\"" + fonts + "b.vfb\"").c_str(), 0, &code), 1);
  EXPECT_STREQ(FontName(Fonts().GetCurrentFont()), "Beta");
  EXPECT_TRUE(TakeMessages().empty());
}

// A SingleInstance claimed in the test's runtime folder stands for the running copy; the frame
// serves requests that arrive on its listener.
TEST_F(FileCommands, HandedOverPathsOpenAndAreAnswered) {
  // A later launch's request, served by the running frame.
  const std::string folder = root + "run/handover";
  SingleInstance holder(folder, "quorvin", ::geteuid());
  ASSERT_EQ(holder.Claim(), SingleInstance::ClaimResult::Claimed);
  Frame().ServeInstanceRequests(std::make_unique<INSTANCE_SERVER>(holder.ListenerFd(), ::geteuid()));
  // b.vfb is already open without being remembered, so the handover's request for it finds it
  // open.
  ASSERT_EQ(Frame().OpenFontFile((fonts + "b.vfb").c_str(), 0), 1);
  // Maximised, restored, then minimised: the handover shows it restored.
  for (int32_t show : {SW_MAXIMIZE, SW_RESTORE, SW_MINIMIZE}) {
    Frame().ShowWindow(show);
    host_test::RunUntilIdle();
  }
  // The frame starts minimised, so the check below shows that the handover restored it.
  ASSERT_TRUE(IsIconic(Frame().GetSafeHwnd()));
  std::vector<int32_t> codes;
  bool sent = false;
  // The client runs on its own thread because SendInstanceRequest waits for replies, and the frame
  // can only give them while this thread runs the message loop.
  std::thread client([&] {
    sent = SendInstanceRequest(holder.SocketPath(), {fonts + "a.vfb", fonts + "b.vfb", fonts + "none.vfb"}, &codes);
  });
  // Pumps messages in 20 ms steps, for about two seconds at most, until two fonts are open; then
  // 100 ms more for the replies and the message about the missing file.
  for (int i = 0; i < 100 && Fonts().Count() < 2; ++i) host_test::RunFor(20);
  host_test::RunFor(100);
  client.join();
  ASSERT_TRUE(sent);
  // One code per path, in request order: 0 for a.vfb newly opened, -64 for b.vfb already open, -10
  // for none.vfb missing.
  EXPECT_EQ(codes, (std::vector<int32_t>{0, -64, -10}));
  EXPECT_FALSE(IsIconic(Frame().GetSafeHwnd()));
  EXPECT_FALSE(IsZoomed(Frame().GetSafeHwnd()));
  // Only a.vfb was added to b.vfb; the missing file opened nothing.
  EXPECT_EQ(Fonts().Count(), 2);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(fonts + "none.vfb"), std::string::npos);
  // The file it opened is remembered, as File Open remembers it.
  EXPECT_EQ(Frame().RecentFiles().GetSize(), 1);
  EXPECT_EQ(Frame().Profile().GetProfileString("Recent File List", "File1", ""), fonts + "a.vfb");
  // Serving stops before the holder leaves scope, so the frame no longer uses its listener.
  Frame().ServeInstanceRequests(nullptr);
}

// A dialog stays open while a later launch hands over a missing and a good
// file: the answer comes at once, and nothing opens and no message about
// the files is shown until the dialog is gone.
TEST_F(FileCommands, AHandoverIsAnsweredWhileADialogRunsAndItsFilesOpenAfter) {
  const std::string folder = root + "run/handover";
  SingleInstance holder(folder, "quorvin", ::geteuid());
  ASSERT_EQ(holder.Claim(), SingleInstance::ClaimResult::Claimed);
  Frame().ServeInstanceRequests(std::make_unique<INSTANCE_SERVER>(holder.ListenerFd(), ::geteuid()));
  // Startup messages are cleared so that messagesSeen counts only what the dialog's loop sees.
  TakeMessages();
  std::atomic<bool> answered{false};
  // The dialog: its loop runs until the answer came, or gives up after
  // about three seconds; what it saw then is kept.
  struct Dialog : CWnd {
    std::atomic<bool>* answered = nullptr;
    FONT_LIST* fonts = nullptr;
    // Timer ticks of 20 ms; the limit of 150 bounds the wait to about three seconds.
    int32_t ticks = 0;
    // -1 until the timer records a count.
    int32_t fontsSeen = -1;
    size_t messagesSeen = 0;
    // On each tick of timer 7 it checks whether the client got its answer, or whether the tick
    // limit is passed. It then records the open fonts and the message requests, stops the timer
    // and ends the modal loop with 1 if answered and 0 if not.
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
      if (message == WM_TIMER && wparam == 7) {
        if (answered->load() || ++ticks > 150) {
          fontsSeen = fonts->Count();
          messagesSeen = GetModalRequests().size();
          KillTimer(7);
          EndModalLoop(GetSafeHwnd(), answered->load() ? 1 : 0);
        }
        return 0;
      }
      return CWnd::WindowProc(message, wparam, lparam);
    }
  } dialog;
  dialog.answered = &answered;
  dialog.fonts = &Fonts();
  host_test::CreateShown(dialog, RECT{0, 0, 50, 50});
  // The timer drives the checks while RunModalLoop runs below.
  dialog.SetTimer(7, 20);
  std::vector<int32_t> codes;
  bool sent = false;
  std::thread client([&] {
    // answered is set only after the replies have come back, which ends the dialog at its next
    // tick.
    sent = SendInstanceRequest(holder.SocketPath(), {fonts + "none.vfb", fonts + "a.vfb"}, &codes, 5000);
    answered = true;
  });
  // A result of 1 shows the replies arrived while the modal loop still ran, not after it gave up.
  EXPECT_EQ(RunModalLoop(dialog.GetSafeHwnd()), 1);
  client.join();
  ASSERT_TRUE(sent);
  // The replies are in request order, -10 for the missing file and 0 for a.vfb, even though
  // neither has been handled yet.
  EXPECT_EQ(codes, (std::vector<int32_t>{-10, 0}));
  // During the dialog nothing opened and no message box was requested.
  EXPECT_EQ(dialog.fontsSeen, 0);
  EXPECT_EQ(dialog.messagesSeen, 0u);
  dialog.DestroyWindow();
  // The dialog gone, the files open: the good one, and a message about the
  // missing one.
  for (int i = 0; i < 100 && Fonts().Count() < 1; ++i) host_test::RunFor(20);
  host_test::RunFor(100);
  EXPECT_EQ(Fonts().Count(), 1);
  EXPECT_STREQ(FontName(Fonts().GetCurrentFont()), "Alpha");
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(fonts + "none.vfb"), std::string::npos) << messages[0];
  Frame().ServeInstanceRequests(nullptr);
}

// ---- Save ----

TEST_F(FileCommands, SaveWithBackupOnAndOff) {
  // Backup on, then off. Each round rewrites a.vfb from original and removes a.bak, so it does not
  // see the other round's files.
  for (int32_t backup : {1, 0}) {
    SCOPED_TRACE(backup);
    DropFonts();
    ::unlink((fonts + "a.bak").c_str());
    WriteFile(fonts + "a.vfb", original);
    GlobalOptions().Backup = backup;
    // With autosave on and a tick of 0, the direct AutosaveTick call below writes a copy at once.
    GlobalOptions().AutoSave = 1;
    GlobalOptions().AutoSaveTick = 0;
    FONT* font = OpenEdited();
    StrAssign(&font->info.font_name, "Alpha-Edited");
    // An autosave exists before the save and goes with it.
    Fonts().AutosaveTick();
    // The path is kept because a successful save deletes the copy and its profile entry.
    const std::string autosave = Fonts().entries[0]->autosave_file;
    ASSERT_FALSE(ReadFile(autosave).empty());
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(font->modified, 0);
    EXPECT_FALSE(FileHolds(fonts + "a.vfb", original));
    char name[64] = {};
    // Only the font name is read back, at most 64 bytes; it shows the edit reached the file.
    ReadFontFileInfo((fonts + "a.vfb").c_str(), name, 64);
    EXPECT_STREQ(name, "Alpha-Edited");
    // a.bak exists exactly when backups are on, and then it holds the file as it was before the
    // save.
    EXPECT_EQ(::access((fonts + "a.bak").c_str(), F_OK) == 0, backup != 0);
    if (backup) {
      EXPECT_TRUE(FileHolds(fonts + "a.bak", original));
    }
    EXPECT_NE(::access(autosave.c_str(), F_OK), 0);
    // No autosave value is left under the Autosave profile key.
    EXPECT_TRUE(Frame().Profile().Store().ValueNames("Werkal 5\\Autosave").empty());
  }
}

// x.vfb holds bytes this font never read. A save of a font named x.ttf writes x.vfb beside it, so
// it asks first. No changes nothing; Yes writes the file and adopts x.vfb as the font's file.
TEST_F(FileCommands, SaveOverAForeignNativeFileAsks) {
  const std::string other = "bytes of another x.vfb";
  for (int32_t answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    DropFonts();
    WriteFile(fonts + "x.vfb", other);
    FONT* font = OpenEdited();
    // As if read from x.ttf: Save writes x.vfb beside it.
    StrAssign(&font->file_name, (fonts + "x.ttf").c_str());
    if (answer == IDYES) app_test::AnswerYes();
    else app_test::AnswerNo();
    Command(ID_FILE_SAVE);
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("The font file x.vfb already exist"), std::string::npos) << messages[0];
    if (answer == IDNO) {
      EXPECT_TRUE(FileHolds(fonts + "x.vfb", other));
      // With No the font stays modified and keeps its x.ttf name.
      EXPECT_EQ(font->modified, 1);
      EXPECT_STREQ(font->file_name, (fonts + "x.ttf").c_str());
    } else {
      EXPECT_FALSE(FileHolds(fonts + "x.vfb", other));
      EXPECT_EQ(font->modified, 0);
      EXPECT_STREQ(font->file_name, (fonts + "x.vfb").c_str());
      // The second save is of its own file: a backup, no question.
      font->SetModified(1);
      GlobalOptions().Backup = 1;
      const std::string first = ReadFile(fonts + "x.vfb");
      Command(ID_FILE_SAVE);
      EXPECT_TRUE(TakeMessages().empty());
      EXPECT_TRUE(FileHolds(fonts + "x.bak", first));
    }
  }
}

TEST_F(FileCommands, ReadOnlyTargetIsReplacedOnlyWhenTheUserAgrees) {
  // With a backup on: No writes nothing at all, not even the backup.
  GlobalOptions().Backup = 1;
  for (bool agree : {false, true}) {
    SCOPED_TRACE(agree);
    DropFonts();
    ::unlink((fonts + "a.bak").c_str());
    FONT* font = OpenEdited();
    // The file is made read-only after opening, so the save meets a target it may not write.
    ASSERT_EQ(::chmod((fonts + "a.vfb").c_str(), 0444), 0);
    if (agree) app_test::AnswerYes();
    else app_test::AnswerNo();
    Command(ID_FILE_SAVE);
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("read-only"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(fonts + "a.vfb"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Do you want to replace it?"), std::string::npos) << messages[0];
    // Yes replaces the content yet keeps mode 0444. No leaves a.vfb, the modified flag and the
    // absent a.bak as they were.
    EXPECT_EQ(FileHolds(fonts + "a.vfb", original), !agree);
    EXPECT_EQ(font->modified, agree ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists(fonts + "a.bak"), agree);
    struct stat info;
    ASSERT_EQ(::stat((fonts + "a.vfb").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);  // still read-only
    // a.vfb is made writable and its original bytes restored for the next round.
    ASSERT_EQ(::chmod((fonts + "a.vfb").c_str(), 0644), 0);
    WriteFile(fonts + "a.vfb", original);
  }
}

TEST_F(FileCommands, AFontFileWithOtherHardLinksIsNotReplaced) {
  // Backups are off, so the only write is the replacement of a.vfb itself.
  GlobalOptions().Backup = 0;
  FONT* font = OpenEdited();
  // A second name for the same inode: replacing the file would separate the two names.
  ASSERT_EQ(::link((fonts + "a.vfb").c_str(), (fonts + "other name.vfb").c_str()), 0);
  Command(ID_FILE_SAVE);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(fonts + "a.vfb"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("other hard links"), std::string::npos) << messages[0];
  EXPECT_TRUE(FileHolds(fonts + "a.vfb", original));
  struct stat info;
  ASSERT_EQ(::stat((fonts + "a.vfb").c_str(), &info), 0);
  // The link count is still 2, so both names still refer to the one file, with its original bytes.
  EXPECT_EQ(info.st_nlink, 2u);
  EXPECT_EQ(font->modified, 1);
}

TEST_F(FileCommands, WriteFailureKeepsFileFlagsAndAutosave) {
  GlobalOptions().AutoSave = 1;
  GlobalOptions().AutoSaveTick = 0;
  // With a backup the backup's write fails first; without, the new file's.
  for (int32_t backup : {1, 0}) {
    SCOPED_TRACE(backup);
    DropFonts();
    GlobalOptions().Backup = backup;
    FONT* font = OpenEdited();
    Fonts().AutosaveTick();
    const std::string autosave = Fonts().entries[0]->autosave_file;
    const std::string copy = ReadFile(autosave);
    ASSERT_FALSE(copy.empty());
    // The file system takes 1000 bytes of a file, then refuses.
    struct sigaction ignore {}, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // Only the soft limit drops to 1000 bytes; the hard limit stays, so the saved limits can be
    // put back.
    limit.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &limit);
    Command(ID_FILE_SAVE);
    // The limit and handler are restored right after the command, so later reads and checks run
    // unlimited.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    // With backups on, the message names a.bak, since the backup is written first; without, it
    // names a.vfb.
    EXPECT_NE(messages[0].find(fonts + (backup ? "a.bak" : "a.vfb")), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(std::strerror(EFBIG)), std::string::npos) << messages[0];
    EXPECT_TRUE(FileHolds(fonts + "a.vfb", original));
    // No half-written a.bak is left in either round.
    EXPECT_FALSE(std::filesystem::exists(fonts + "a.bak"));
    EXPECT_EQ(font->modified, 1);
    // The autosave copy and its single profile entry survive the failed save.
    EXPECT_TRUE(FileHolds(autosave, copy));
    EXPECT_EQ(Frame().Profile().Store().ValueNames("Werkal 5\\Autosave").size(), 1u);
    // No temporary file is left beside the target.
    for (const auto& entry : std::filesystem::directory_iterator(fonts))
      EXPECT_EQ(entry.path().filename().string().find(".qvsave"), std::string::npos);
  }
}

TEST_F(FileCommands, SaveAsCancelAndNewPath) {
  FONT* font = OpenEdited();
  AnswerFileDialog("file-save", IDCANCEL, {});
  Command(ID_FILE_SAVE_AS);
  EXPECT_EQ(font->modified, 1);
  EXPECT_STREQ(font->file_name, (fonts + "a.vfb").c_str());
  // The cancelled dialog was still requested. The record is cleared so that the next TakeMessages
  // sees only the second round.
  const std::vector<ModalRequest> requests = GetModalRequests();
  ASSERT_FALSE(requests.empty());
  ClearModalRequests();

  AnswerFileDialog("file-save", IDOK, {fonts + "new.vfb"});
  Command(ID_FILE_SAVE_AS);
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(font->modified, 0);
  EXPECT_STREQ(font->file_name, (fonts + "new.vfb").c_str());
  // The list entry's path follows the new name as well.
  EXPECT_EQ(Fonts().entries[0]->path, fonts + "new.vfb");
  // Save As writes only the new file; a.vfb keeps its original bytes.
  EXPECT_TRUE(FileHolds(fonts + "a.vfb", original));
  char name[64] = {};
  EXPECT_EQ(ReadFontFileInfo((fonts + "new.vfb").c_str(), name, 64), 1);
  // The name was not edited, so the new file holds "Alpha".
  EXPECT_STREQ(name, "Alpha");
  EXPECT_EQ(Frame().Profile().GetProfileString("Recent File List", "File1", ""), fonts + "new.vfb");
  // The chosen file's folder, with its trailing slash, is remembered under Directories/FontSave.
  EXPECT_EQ(Frame().Profile().GetProfileString("Directories", "FontSave", ""), fonts);
}

TEST_F(FileCommands, SaveAsStartsInTheFontsFolderAndRenamesItsWindow) {
  ASSERT_EQ(::chdir("/"), 0);  // the working folder is not the font's
  FONT* font = OpenEdited();
  host_test::RunUntilIdle();
  CMDIChildWnd* window = Frame().MDIGetActive();
  ASSERT_NE(window, nullptr);
  // The caption ends with the file's path and a closing bracket.
  EXPECT_NE(window->GetWindowText().find("/a.vfb]"), std::string::npos) << window->GetWindowText();
  AnswerFileDialog("file-save", IDOK, {fonts + "renamed.vfb"});
  Command(ID_FILE_SAVE_AS);
  EXPECT_STREQ(font->file_name, (fonts + "renamed.vfb").c_str());
  const std::string caption = window->GetWindowText();
  EXPECT_NE(caption.find("/renamed.vfb]"), std::string::npos) << caption;
  EXPECT_EQ(caption.find("a.vfb"), std::string::npos) << caption;
  EXPECT_EQ(caption.back(), ']') << "saved: no modified mark";
  // The dialog started in the font's folder, with the native filter alone.
  std::vector<std::pair<int32_t, std::string>> shown;
  for (const ModalRequest& r : GetModalRequests())
    if (r.kind == "file-save") shown = r.shown;
  ClearModalRequests();
  // Looks up a shown value by its id; "(none)" makes a missing field fail visibly.
  const auto value = [&](int32_t id) {
    for (const auto& [key, text] : shown)
      if (key == id) return text;
    return std::string("(none)");
  };
  EXPECT_EQ(value(SHOWN_FILE_FOLDER), fonts);
  EXPECT_EQ(value(SHOWN_FILE_FILTER), "Quorvin (*.vfb)|*.vfb||");
  // The suggested name is the file's stem, without its folder or extension.
  EXPECT_EQ(value(SHOWN_FILE_NAME), "a");
  // Once Save As has been used, it starts where it saved last.
  std::filesystem::create_directories(fonts + "other");
  // This stores another folder under FontSave, as a Save As there would.
  SetLastFolder(fonts + "other/x.vfb", "FontSave");
  AnswerFileDialog("file-save", IDCANCEL, {});
  Command(ID_FILE_SAVE_AS);
  for (const ModalRequest& r : GetModalRequests())
    if (r.kind == "file-save") shown = r.shown;
  ClearModalRequests();
  // The remembered save folder wins over the font's own folder.
  EXPECT_EQ(value(SHOWN_FILE_FOLDER), fonts + "other/");
  // A plain Save clears the window's modified mark.
  font->SetModified(1);
  // QVFONT_CHANGED makes the window refresh its caption, which now ends with the modified mark.
  Frame().SendMessage(QVFONT_CHANGED, 0, 0);
  EXPECT_EQ(window->GetWindowText().back(), '*');
  Command(ID_FILE_SAVE);
  EXPECT_EQ(font->modified, 0);
  EXPECT_EQ(window->GetWindowText().back(), ']') << window->GetWindowText();
}

// A path is the file system's UTF-8: the window caption, the recent-file
// item and the messages show its characters (screen text is Windows-1252).
TEST_F(FileCommands, PathsShowTheirCharacters) {
  const std::string folder = fonts + "\xC3\xBCn\xC3\xAF c\xC3\xB6" "d\xC3\xA9/";  // "ünï cödé/"
  const std::string shownFolder = "\xFCn\xEF c\xF6" "d\xE9/";
  const std::string file = "My Font \xC3\xBC";  // "My Font ü"
  const std::string shownFile = "My Font \xFC";
  // The folder's and file's names use the two-byte UTF-8 forms; the shown strings use one byte per
  // character.
  std::filesystem::create_directories(folder);
  WriteFont(folder + file + ".vfb", "Uml");
  // With / as the working folder, only the absolute path finds the file.
  ASSERT_EQ(::chdir("/"), 0);
  ASSERT_EQ(Frame().OpenFontFile((folder + file + ".vfb").c_str(), kOpenRemember), 1);
  host_test::RunUntilIdle();
  CMDIChildWnd* window = Frame().MDIGetActive();
  ASSERT_NE(window, nullptr);
  EXPECT_NE(window->GetWindowText().find("/" + shownFolder + shownFile + ".vfb]"), std::string::npos)
      << window->GetWindowText();
  // The File menu's item.
  CMenu& menu = *Frame().GetMenu()->GetSubMenu(0);
  // The first recent-file entry, found by its command id.
  const std::string item = menu.GetMenuString(ID_FILE_MRU_FILE1, MF_BYCOMMAND);
  EXPECT_NE(item.find(shownFile + ".vfb"), std::string::npos) << item;
  // The raw UTF-8 bytes of the name must not show in the menu.
  EXPECT_EQ(item.find(file), std::string::npos) << item;
  // The profile keeps the path's own bytes.
  EXPECT_EQ(Frame().Profile().GetProfileString("Recent File List", "File1", ""), folder + file + ".vfb");

  // Messages: a file that is not there, a damaged one, an unknown extension.
  WriteFile(folder + "bad.vfb", "not a font at all, but long enough to be read as one");
  struct CASE {
    const char* name;
    std::string path;
    std::string shown;
  };
  const CASE cases[] = {
      {"missing", folder + file + "-gone.vfb", shownFolder + shownFile + "-gone.vfb"},
      {"damaged", folder + "bad.vfb", shownFolder + "bad.vfb"},
      {"unknown extension", folder + file + ".xyz", shownFolder + shownFile + ".xyz"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    TakeMessages();
    // None of these paths opens a font, and each gives exactly one message naming the file in
    // screen characters.
    EXPECT_EQ(Frame().OpenFontFile(c.path.c_str(), kOpenRemember), 0);
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(c.shown), std::string::npos) << messages[0];
  }
}

TEST_F(FileCommands, SaveOfAPathlessFontAsksWhere) {
  FONT* font = OpenEdited();
  // With file_name freed the font has no path, so Save asks for one through the save dialog.
  StrFree(&font->file_name);
  AnswerFileDialog("file-save", IDOK, {fonts + "chosen.vfb"});
  Command(ID_FILE_SAVE);
  EXPECT_STREQ(font->file_name, (fonts + "chosen.vfb").c_str());
  EXPECT_EQ(font->modified, 0);
}

TEST_F(FileCommands, SaveAllSavesEveryFontAndKeepsTheCurrentOne) {
  // Three fonts, the first current; saving each makes it current.
  EXPECT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  EXPECT_EQ(Frame().OpenFontFile((fonts + "b.vfb").c_str(), kOpenRemember), 1);
  WriteFont(fonts + "c.vfb", "Gamma");
  EXPECT_EQ(Frame().OpenFontFile((fonts + "c.vfb").c_str(), kOpenRemember), 1);
  ASSERT_EQ(Fonts().Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    StrAssign(&Fonts().GetFont(i)->info.font_name, ("Edited-" + std::to_string(i)).c_str());
    Fonts().GetFont(i)->SetModified(1);
  }
  // Index 0 makes the first font current, as the assertion below checks.
  Frame().SendMessage(QVFRAME_SETSTATE, kStateCurrentFont, 0);
  ASSERT_EQ(Fonts().current, 0);
  Command(ID_FILE_SAVE_ALL);
  EXPECT_TRUE(TakeMessages().empty());
  // The font that was current before the command is current again afterwards.
  EXPECT_EQ(Fonts().current, 0);
  const char* files[] = {"a.vfb", "b.vfb", "c.vfb"};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Fonts().GetFont(i)->modified, 0) << i;
    char name[64] = {};
    // Each file carries its own edited name, so every font went to its own path.
    ReadFontFileInfo((fonts + files[i]).c_str(), name, 64);
    EXPECT_EQ(std::string(name), "Edited-" + std::to_string(i));
  }
  // Without a font the command is disabled.
  auto enabled = [&](UINT id) {
    // A fresh CCmdUI runs the command's update handler and reports whether it left the item
    // enabled.
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(&Frame(), TRUE);
    return ui.m_enabled != 0;
  };
  EXPECT_TRUE(enabled(ID_FILE_SAVE_ALL));
  DropFonts();
  EXPECT_FALSE(enabled(ID_FILE_SAVE_ALL));
  // New stays enabled with no font open.
  EXPECT_TRUE(enabled(ID_FILE_NEW));
}

TEST_F(FileCommands, NewMakesAnUntitledFontFromTheTemplateOrEmpty) {
  struct CASE {
    int32_t use;
    std::string path;
    const char* fontName;  // the new font's name; null: an empty font's
  };
  const std::string bad = fonts + "bad.vfb";
  WriteFile(bad, "not a font file");
  // With Template_Use 0 the path is ignored. With 1 the template's font is copied, but an
  // unreadable or missing template gives an empty font; none of the four cases shows a message.
  for (const CASE& c : {CASE{0, fonts + "a.vfb", nullptr}, CASE{1, fonts + "a.vfb", "Alpha"},
                        CASE{1, bad, nullptr}, CASE{1, fonts + "missing.vfb", nullptr}}) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.use));
    DropFonts();
    GlobalOptions().Template_Use = c.use;
    // snprintf cuts a long path to the fixed buffer and always ends it with a terminator.
    std::snprintf(GlobalOptions().Template_Path, sizeof GlobalOptions().Template_Path, "%s", c.path.c_str());
    Command(ID_FILE_NEW);
    EXPECT_TRUE(TakeMessages().empty());
    ASSERT_EQ(Fonts().Count(), 1);
    FONT* font = Fonts().GetCurrentFont();
    ASSERT_NE(font, nullptr);
    // The new font is untitled: its path is null or empty.
    EXPECT_TRUE(font->file_name == nullptr || font->file_name[0] == 0);
    if (c.fontName != nullptr) EXPECT_STREQ(FontName(font), c.fontName);
    else EXPECT_EQ(font->GlyphCount(), 0);
    // A new font has either no design space or a single master.
    EXPECT_EQ(font->design_space != nullptr ? font->design_space->master_count : 1, 1);
    // It is shown in a font window of its own.
    int32_t windows = 0;
    // Counts the font windows showing this very font: the command opens exactly one.
    for (CMDIChildWnd* child : Frame().GetChildren())
      if (auto* chart = dynamic_cast<FCHART*>(child); chart != nullptr && chart->GetFont() == font) ++windows;
    EXPECT_EQ(windows, 1);
  }
}

// ---- Revert ----

TEST_F(FileCommands, RevertYesNoAndFileGone) {
  FONT* font = OpenEdited();
  const int32_t glyphs = font->GlyphCount();
  font->NewGlyph("extra");
  // No keeps the edit, with the extra glyph and the modified flag.
  app_test::AnswerNo();
  Command(ID_FILE_REVERT);
  EXPECT_EQ(TakeMessages().size(), 1u);
  EXPECT_EQ(Fonts().GetCurrentFont()->GlyphCount(), glyphs + 1);
  EXPECT_EQ(Fonts().GetCurrentFont()->modified, 1);

  app_test::AnswerYes();
  Command(ID_FILE_REVERT);
  EXPECT_EQ(TakeMessages().size(), 1u);
  // The font is looked up again, because Revert may put a new font object in the list; the count
  // stays 1.
  FONT* reverted = Fonts().GetCurrentFont();
  EXPECT_EQ(reverted->GlyphCount(), glyphs);
  EXPECT_EQ(reverted->modified, 0);
  EXPECT_STREQ(reverted->file_name, (fonts + "a.vfb").c_str());
  EXPECT_EQ(Fonts().Count(), 1);

  reverted->NewGlyph("extra");
  reverted->SetModified(1);
  ::unlink((fonts + "a.vfb").c_str());
  app_test::AnswerYes();
  Command(ID_FILE_REVERT);
  const std::vector<std::string> messages = TakeMessages();
  // Two messages: the question first, then the read failure naming the file. The edited font is
  // kept as it was.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[1].find(fonts + "a.vfb"), std::string::npos) << messages[1];
  EXPECT_NE(messages[1].find("No such file or directory"), std::string::npos) << messages[1];
  EXPECT_EQ(Fonts().GetCurrentFont()->GlyphCount(), glyphs + 1);
  EXPECT_EQ(Fonts().GetCurrentFont()->modified, 1);
}

TEST_F(FileCommands, RevertShowsTheFileFontWholeInItsMode) {
  // The names mode keeps the cells the read mapped; a Unicode mode maps
  // them when the window is told.
  struct CASE {
    int32_t mode;
    int32_t stamp;
  };
  // Two fonts saved in different modes: mode 1 with stamp -1 and mode 2 with stamp 0.
  for (const CASE& c : {CASE{1, -1}, CASE{2, 0}}) {
    SCOPED_TRACE(c.mode);
    DropFonts();
    auto file = rich_font::Make(1);
    file->mode = c.mode;
    ASSERT_EQ(SaveFontFile((fonts + "r.vfb").c_str(), file.get(), c.stamp), kSaveFontOk);
    ASSERT_EQ(Frame().OpenFontFile((fonts + "r.vfb").c_str(), 0), 1);
    host_test::RunUntilIdle();
    CMDIChildWnd* child = Frame().MDIGetActive();
    ASSERT_NE(child, nullptr);
    // The window's kind is checked before the static_cast, so the cast is only made on a font
    // window.
    ASSERT_EQ(::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0), QVKIND_FONTWINDOW);
    auto* window = static_cast<FCHART*>(child);
    FONT* edited = Fonts().GetCurrentFont();
    // Two new glyphs and the modified flag make the revert have something to undo.
    edited->NewGlyph("extra");
    edited->NewGlyph("more");
    edited->SetModified(1);
    app_test::AnswerYes();
    Command(ID_FILE_REVERT);
    FONT* reverted = Fonts().GetCurrentFont();
    // Revert gives a new font object, which the same window now shows.
    ASSERT_NE(reverted, edited);
    EXPECT_EQ(window->GetFont(), reverted);
    EXPECT_EQ(reverted->mode, c.mode);
    EXPECT_EQ(reverted->GlyphCount(), file->GlyphCount());
    // The chart covers exactly cells 0 through last_cell.
    EXPECT_EQ(window->GetChart()->cell_count, reverted->last_cell + 1);
    // The cells are those the font's mode maps.
    const std::vector<int32_t> shown(reverted->cells->data, reverted->cells->data + reverted->last_cell + 1);
    reverted->UpdateCells();
    EXPECT_EQ(shown, std::vector<int32_t>(reverted->cells->data, reverted->cells->data + reverted->last_cell + 1));
    // The font and its window are closed before the next mode's file replaces r.vfb.
    Frame().CloseFont(0, true, true);
    host_test::RunUntilIdle();
  }
}

// ---- Close All and exit ----

struct CLOSE_CASE {
  const char* name;
  std::vector<int32_t> answers;  // per modified font: 1 No, 2 Cancel, 1900 Yes (save)
  int32_t left;                  // fonts open afterwards
  bool saved;                    // a.vfb was written
};

TEST_F(FileCommands, CloseAllAndExitWithMixedAnswers) {
  WriteFont(fonts + "c.vfb", "Gamma");
  // One queued answer is used per question about a modified font, in order. Cancel ends the round
  // with all three fonts kept. Yes, No, No saves only a.vfb and closes all three.
  const CLOSE_CASE cases[] = {
      {"no, cancel", {1, 2}, 3, false},
      {"cancel first", {2}, 3, false},
      {"yes, no, no", {1900, 1, 1}, 0, true},
  };
  // Each case runs once through Close All and once through the frame's WM_CLOSE.
  for (bool exit : {false, true}) {
    for (const CLOSE_CASE& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (exit ? " at exit" : " in Close All"));
      DropFonts();
      WriteFile(fonts + "a.vfb", original);
      GlobalOptions().AutoSave = 1;
      GlobalOptions().AutoSaveTick = 0;
      for (const char* f : {"a.vfb", "b.vfb", "c.vfb"}) {
        ASSERT_EQ(Frame().OpenFontFile((fonts + f).c_str(), 0), 1);
        Fonts().GetCurrentFont()->SetModified(1);
      }
      // One tick writes an autosave copy for each of the three modified fonts.
      Fonts().AutosaveTick();
      std::vector<std::string> autosaves;
      for (auto& e : Fonts().entries) autosaves.push_back(e->autosave_file);
      // Question 528 is answered in the fonts' order: a, b, then c.
      for (int32_t a : c.answers) AnswerDialog(528, a);
      if (exit) Frame().SendMessage(WM_CLOSE);
      else Command(ID_FILE_CLOSE_ALL);
      host_test::RunUntilIdle();
      EXPECT_EQ(Fonts().Count(), c.left);
      EXPECT_EQ(!FileHolds(fonts + "a.vfb", original), c.saved);
      // The autosave copies stay while fonts remain open and are removed once every font is
      // closed.
      for (const std::string& a : autosaves) EXPECT_EQ(::access(a.c_str(), F_OK) == 0, c.left > 0);
      if (exit) {
        // A refused close keeps the frame; a finished one ends the program.
        EXPECT_EQ(Frame().Closed(), c.left == 0);
        if (c.left == 0) {
          // A finished exit closed the frame, so the program is ended and started again for the
          // next case.
          app->ExitInstance();
          app.reset();
          ASSERT_TRUE(Start());
        }
      }
      const std::vector<ModalRequest> requests = GetModalRequests();
      size_t asked = 0;
      for (const ModalRequest& r : requests) asked += r.templateId == 528 ? 1 : 0;
      // Each queued answer was used by one question; after Cancel, no further question is asked.
      EXPECT_EQ(asked, c.answers.size());
      ClearModalRequests();
    }
  }
}

// Open Installed: OK without a row opens nothing; with a row, that file
// is opened and remembered.
TEST_F(FileCommands, OpenInstalledOpensTheChosenFile) {
  // After sorting with key 1, installed[0] is the file the test expects the list answer below to
  // open.
  std::vector<INSTALLED_FONT> installed = ListInstalledFonts(InstalledFontFiles());
  SortInstalledFonts(installed, 1);
  // Skipped on systems with no installed font files.
  if (installed.empty()) GTEST_SKIP() << "no installed fonts";
  host_test::AnswerDialog(COpenInstalledDlg::kTemplate, IDOK);
  Command(ID_FILE_OPEN_INSTALLED);
  // OK without a chosen row opens nothing.
  EXPECT_EQ(Fonts().Count(), 0);
  host_test::AnswerDialog(COpenInstalledDlg::kTemplate, IDOK, {{COpenInstalledDlg::kList, ""}});
  Command(ID_FILE_OPEN_INSTALLED);
  ASSERT_EQ(Fonts().Count(), 1);
  char path[4096] = "";
  Fonts().GetPath(0, path, sizeof path);
  EXPECT_EQ(std::string(path), installed[0].path);
  // The opened file is added to the recent list.
  EXPECT_EQ(Frame().RecentFiles().GetSize(), 1);
}

// The Open dialog's sample follows the selected file while its switch is
// on; turned off, it shows none and the switch stays off.
TEST_F(FileCommands, TheOpenDialogsPreviewFollowsTheSelection) {
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, std::string>> values;
    std::string shown;
    bool drawn;
    int32_t switchAfter;
  } cases[] = {
      {"a font file", {{ANSWER_FILE_NAME, dejavu}}, dejavu, true, 1},
      {"a native file", {{ANSWER_FILE_NAME, fonts + "a.vfb"}}, fonts + "a.vfb", true, 1},
      {"switched off", {{CFontFileDialog::kPreviewBox, "0"}, {ANSWER_FILE_NAME, dejavu}}, "", false, 0},
  };
  // The pane as the selection reaches it: a window of its own with room
  // to draw in, inside the dialog's area.
  struct Dialog : CFontFileDialog {
    using CFontFileDialog::CFontFileDialog;
    bool paneMade = false;
    int32_t paneHeight = 0;
    // Records, as the selection reaches it, whether the preview pane exists as the dialog's child
    // and how tall its client area is, then runs the normal handling.
    void OnFileNameChange() override {
      paneMade = Preview().IsCreated() && ::GetParent(Preview().GetSafeHwnd()) == GetSafeHwnd();
      RECT r{0, 0, 0, 0};
      Preview().GetClientRect(&r);
      paneHeight = r.bottom - r.top;
      CFontFileDialog::OnFileNameChange();
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The switch is turned on before each case, since the switched-off case leaves it at 0.
    CFontFileDialog::previewEnabled = 1;
    Dialog dialog(TRUE, "vfb", nullptr, OFN_HIDEREADONLY | OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST, nullptr,
                  &Frame());
    dialog.m_ofn.lpTemplateName = 27270;
    ModalAnswer answer;
    answer.kind = "file-open";
    answer.result = IDOK;
    answer.values = c.values;
    PushModalAnswer(answer);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // filePath is the previewed file, empty when switched off; a sample bitmap exists only when a
    // sample was drawn.
    EXPECT_EQ(dialog.Preview().filePath, c.shown);
    EXPECT_EQ(dialog.Preview().sampleBitmap != nullptr, c.drawn);
    EXPECT_EQ(CFontFileDialog::previewEnabled, c.switchAfter);
    EXPECT_TRUE(dialog.paneMade);
    EXPECT_GT(dialog.paneHeight, 20);
  }
  // The static switch is reset so that later tests start with the preview on.
  CFontFileDialog::previewEnabled = 1;
}

// The preview switch is kept when Open is confirmed (not when it is
// cancelled) and comes back at the next start.
TEST_F(FileCommands, ThePreviewSwitchIsRememberedAcrossStarts) {
  CFontFileDialog::previewEnabled = 1;
  ModalAnswer cancelled;
  cancelled.kind = "file-open";
  cancelled.result = IDCANCEL;
  cancelled.values = {{CFontFileDialog::kPreviewBox, "0"}};
  PushModalAnswer(cancelled);
  Command(ID_FILE_OPEN);
  // The -1 default shows nothing was stored after the cancel.
  EXPECT_EQ(Frame().Profile().GetProfileInt("General", "FilePreviewEnabled", -1), -1);

  ModalAnswer confirmed;
  confirmed.kind = "file-open";
  confirmed.result = IDOK;
  confirmed.values = {{CFontFileDialog::kPreviewBox, "0"}, {ANSWER_FILE_NAME, fonts + "a.vfb"}};
  PushModalAnswer(confirmed);
  Command(ID_FILE_OPEN);
  EXPECT_EQ(Fonts().Count(), 1);
  EXPECT_EQ(Frame().Profile().GetProfileInt("General", "FilePreviewEnabled", -1), 0);

  DropFonts();
  app->ExitInstance();
  app.reset();
  // Set to 1 before the restart, so reading 0 afterwards shows the start loaded it from the
  // profile.
  CFontFileDialog::previewEnabled = 1;
  ASSERT_TRUE(Start());
  EXPECT_EQ(CFontFileDialog::previewEnabled, 0);
  // The static switch is reset for the tests that follow.
  CFontFileDialog::previewEnabled = 1;
}

}  // namespace
