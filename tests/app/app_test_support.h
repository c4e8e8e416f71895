// The editor started inside a test: a temporary home (profile, data and
// runtime folders), the application object started headless, fonts written
// as files, and the messages the program showed.
#pragma once
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_frame.h"
#include "app/quorvin_app.h"
#include "files/native/vfb_font.h"
#include "model/options/options.h"
#include "platform/host/modal_script.h"
#include "tests/files/native/rich_font.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "tests/support/options_guard.h"

namespace app_test {

// Writes a sample font named `name` with `glyphs` glyphs (at least the
// sample's six).
inline void WriteFont(const std::string& path, const char* name, int32_t glyphs = 0) {
  auto font = rich_font::Make(1);
  StrAssign(&font->info.font_name, name);
  StrAssign(&font->info.full_name, name);
  for (int32_t i = font->GlyphCount(); i < glyphs; ++i) {
    const std::string glyphName = std::string(1, 'g').append(std::to_string(i));
    GLYPH* glyph = rich_font::OutlineGlyph(1, glyphName.c_str(), 0xE000 + i, i);
    font->glyphs->Append(&glyph, 1);
  }
  ASSERT_EQ(SaveFontFile(path.c_str(), font.get()), kSaveFontOk);
}

// Whether a file holds exactly these bytes (a failure does not print them).
inline bool FileHolds(const std::string& path, const std::string& bytes) {
  return test_files::ReadFile(path) == bytes;
}

// The program's messages (the question dialog, template 555) shown since
// the last call: the message, then the second line when there is one.
inline std::vector<std::string> TakeMessages() {
  std::vector<std::string> texts;
  for (const ModalRequest& r : GetModalRequests()) {
    if (r.kind == "messagebox") texts.push_back(r.text);
    if (r.templateId != 555) continue;
    std::string text, second;
    for (const auto& [id, value] : r.shown) {
      if (id == 1482) text = value;
      if (id == 1526) second = value;
    }
    texts.push_back(second.empty() ? text : text + "\n" + second);
  }
  ClearModalRequests();
  return texts;
}

// The answers to the program's question dialog.
inline void AnswerYes() { host_test::AnswerDialog(555, 1); }
inline void AnswerNo() { host_test::AnswerDialog(555, 2); }

class AppTest : public host_test::HostTest {
 protected:
  void SetUp() override {
    host_test::HostTest::SetUp();
    root = folder.Path();
    for (const char* sub : {"config", "data", "run", "tmp", "home", "fonts"})
      std::filesystem::create_directories(root + sub);
    ::chmod((root + "run").c_str(), 0700);
    SetEnv("HOME", root + "home");
    SetEnv("XDG_CONFIG_HOME", root + "config");
    SetEnv("XDG_DATA_HOME", root + "data");
    SetEnv("XDG_RUNTIME_DIR", root + "run");
    SetEnv("TMPDIR", root + "tmp");
    fonts = root + "fonts/";
  }
  void TearDown() override {
    if (app) app->ExitInstance();
    app.reset();
    for (auto& [name, value] : savedEnv) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    host_test::HostTest::TearDown();
  }

  // Starts the program with those arguments; false when it ended instead.
  bool Start(const std::vector<std::string>& arguments = {}) {
    APP_START start;
    start.profileFolder = root + "config/Quorvin/";
    start.instanceFolder = root + "run/Quorvin";
    start.registerTypes = false;
    app = std::make_unique<CQuorvinApp>(start);
    int32_t code = 0;
    const bool started = app->InitInstance(arguments, &code);
    host_test::RunUntilIdle();
    return started;
  }
  FMAIN& Frame() { return *app->Frame(); }
  FONT_LIST& Fonts() { return app->Fonts(); }
  // Closes every font with its windows, unasked. Emptying the list alone
  // would leave windows showing fonts that are gone.
  void DropFonts() {
    while (Fonts().Count() > 0) Frame().CloseFont(Fonts().Count() - 1, true, true);
  }

  void SetEnv(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    savedEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }

  test_files::TempFolder folder;
  std::string root;
  std::string fonts;  // a folder for the test's font files, ending in '/'
  std::unique_ptr<CQuorvinApp> app;
  OptionsGuard options;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
};

}  // namespace app_test
