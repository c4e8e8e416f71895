// Autosaved copies after a crash: a child process edits a font, autosaves
// it and is killed; the next start offers the copy.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "files/font_list.h"
#include "model/font/font.h"
#include "platform/host/message_box.h"
#include "platform/core/profile.h"
#include "tests/app/app_test_support.h"

namespace {

using app_test::AppTest;
using app_test::TakeMessages;
using app_test::WriteFont;
using host_test::AnswerDialog;
using test_files::ReadFile;
using test_files::WriteFile;

constexpr const char* kSection = "Werkal 5\\Autosave";
constexpr UINT kRecoverTemplate = 27901;

class Recovery : public AppTest {
 protected:
  // A child opens the font, edits it, autosaves and waits to be killed.
  // Answers the autosave file it wrote.
  std::string CrashAfterAutosave(const std::string& font) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      Profile profile(root + "config/Quorvin/");
      profile.Load();
      GlobalOptions().ApplicationPathUser[0] = 0;
      std::snprintf(GlobalOptions().ApplicationPathUser, sizeof GlobalOptions().ApplicationPathUser, "%s",
                    (root + "data/quorvin/").c_str());
      FONT_LIST list;
      list.SetProfile(&profile, kSection);
      int32_t index = -1;
      if (list.OpenPath(font.c_str(), &index) != 0) ::_exit(3);
      FONT* f = list.GetCurrentFont();
      StrAssign(&f->info.font_name, "Edited-Before-Crash");
      StrAssign(&f->info.full_name, "Edited-Before-Crash");
      f->SetModified(1);
      if (list.entries[0]->Autosave() != 1) ::_exit(4);
      const std::string file = list.entries[0]->autosave_file;
      (void)!::write(ready[1], file.c_str(), file.size());
      ::close(ready[1]);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char buffer[4096] = {};
    const ssize_t n = ::read(ready[0], buffer, sizeof buffer - 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
  }
  std::vector<std::string> Values() {
    Profile profile(root + "config/Quorvin/");
    profile.Load();
    return profile.ValueNames(kSection);
  }
};

TEST_F(Recovery, OpenGivesAModifiedPathlessFontWhoseCopyStaysUntilClosed) {
  WriteFont(fonts + "a.vfb", "Alpha");
  const std::string copy = CrashAfterAutosave(fonts + "a.vfb");
  ASSERT_FALSE(copy.empty());
  const std::string bytes = ReadFile(copy);
  ASSERT_EQ(Values().size(), 1u);

  AnswerDialog(kRecoverTemplate, IDOK);
  ASSERT_TRUE(Start());
  // The offer named the font.
  bool named = false;
  for (const ModalRequest& r : GetModalRequests()) named |= r.templateId == kRecoverTemplate;
  EXPECT_TRUE(named);
  ClearModalRequests();
  ASSERT_EQ(Fonts().Count(), 1);
  FONT* font = Fonts().GetCurrentFont();
  EXPECT_STREQ(font->GetFontName(), "Edited-Before-Crash");
  EXPECT_EQ(font->modified, 1);
  EXPECT_EQ(font->file_name, nullptr);
  // Still on disk and in the profile while the work is not saved.
  EXPECT_TRUE(app_test::FileHolds(copy, bytes));
  EXPECT_EQ(Values().size(), 1u);
  // Autosaved anew: the copy is replaced by the newer work, under one value.
  GlobalOptions().AutoSave = 1;
  GlobalOptions().AutoSaveTick = 0;
  StrAssign(&font->info.font_name, "Edited-After-Recovery");
  Fonts().AutosaveTick();
  char name[64] = {};
  ReadFontFileInfo(copy.c_str(), name, 64);
  EXPECT_STREQ(name, "Edited-After-Recovery");
  EXPECT_EQ(Values().size(), 1u);
  // Closed with No: both go.
  AnswerDialog(528, 1);
  EXPECT_EQ(Frame().CloseAllFonts(), 1);
  EXPECT_NE(::access(copy.c_str(), F_OK), 0);
  EXPECT_TRUE(Values().empty());
  EXPECT_EQ(ReadFontFileInfo((fonts + "a.vfb").c_str(), nullptr, 0), 0);
}

TEST_F(Recovery, KeepLeavesFileAndValue) {
  WriteFont(fonts + "a.vfb", "Alpha");
  const std::string copy = CrashAfterAutosave(fonts + "a.vfb");
  const std::string bytes = ReadFile(copy);
  AnswerDialog(kRecoverTemplate, IDCANCEL);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Fonts().Count(), 0);
  EXPECT_TRUE(app_test::FileHolds(copy, bytes));
  EXPECT_EQ(Values().size(), 1u);
  // And saving an opened copy removes it.
  app->ExitInstance();
  app.reset();
  AnswerDialog(kRecoverTemplate, IDOK);
  ASSERT_TRUE(Start());
  ASSERT_EQ(Fonts().Count(), 1);
  ModalAnswer save;
  save.kind = "file-save";
  save.result = IDOK;
  save.values = {{1152, fonts + "rescued.vfb"}};
  PushModalAnswer(save);
  Frame().SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
  EXPECT_EQ(Fonts().GetCurrentFont()->modified, 0);
  EXPECT_NE(::access(copy.c_str(), F_OK), 0);
  EXPECT_TRUE(Values().empty());
  char name[64] = {};
  ReadFontFileInfo((fonts + "rescued.vfb").c_str(), name, 64);
  EXPECT_STREQ(name, "Edited-Before-Crash");
}

// Copies that cannot be read are set aside (renamed beside them, never
// deleted) and named once, all in one message; readable ones are still
// offered; the next start offers and says nothing of the damaged ones.
TEST_F(Recovery, DamagedCopiesAreSetAsideAndReportedOnce) {
  WriteFont(fonts + "a.vfb", "Alpha");
  WriteFont(fonts + "b.vfb", "Beta");
  WriteFont(fonts + "c.vfb", "Gamma");
  const std::string damaged1 = CrashAfterAutosave(fonts + "a.vfb");
  const std::string good = CrashAfterAutosave(fonts + "b.vfb");
  const std::string damaged2 = CrashAfterAutosave(fonts + "c.vfb");
  ASSERT_EQ(Values().size(), 3u);
  // The first is cut in the middle; the other holds no font at all.
  const std::string whole = ReadFile(damaged1);
  WriteFile(damaged1, whole.substr(0, whole.size() / 2));
  WriteFile(damaged2, "damaged autosave");
  // A file already at the first set-aside name is not replaced.
  const std::string stem2 = damaged2.substr(0, damaged2.size() - std::string(".save.vfb").size());
  WriteFile(stem2 + ".damaged.vfb", "somebody else's");

  AnswerDialog(kRecoverTemplate, IDCANCEL);  // the readable copy is kept
  ASSERT_TRUE(Start());
  std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string stem1 = damaged1.substr(0, damaged1.size() - std::string(".save.vfb").size());
  EXPECT_NE(messages[0].find("\", kept as " + stem1 + ".damaged.vfb"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find(stem2 + ".damaged-2.vfb"), std::string::npos) << messages[0];
  EXPECT_EQ(ReadFile(stem1 + ".damaged.vfb"), whole.substr(0, whole.size() / 2));
  EXPECT_EQ(ReadFile(stem2 + ".damaged-2.vfb"), "damaged autosave");
  EXPECT_EQ(ReadFile(stem2 + ".damaged.vfb"), "somebody else's");
  EXPECT_NE(::access(damaged1.c_str(), F_OK), 0);
  EXPECT_NE(::access(damaged2.c_str(), F_OK), 0);
  EXPECT_EQ(Values().size(), 1u);
  EXPECT_EQ(Fonts().Count(), 0);
  EXPECT_TRUE(::access(good.c_str(), F_OK) == 0);

  // The next start: only the readable copy is offered, and no message.
  app->ExitInstance();
  app.reset();
  AnswerDialog(kRecoverTemplate, IDOK);
  ASSERT_TRUE(Start());
  int32_t offers = 0;
  for (const ModalRequest& r : GetModalRequests()) offers += r.templateId == kRecoverTemplate ? 1 : 0;
  EXPECT_EQ(offers, 1);
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(Fonts().Count(), 1);
  EXPECT_EQ(Fonts().entries[0]->autosave_file, good);
}

}  // namespace
