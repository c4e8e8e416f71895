// The Font Info dialog's tests share this: a main frame that answers the
// font queries, small open fonts, the native file's bytes of a font, the
// messages shown, and a fixture that opens the dialog and drives its pages.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/fontinfo/font_info_dlg.h"
#include "dialogs/fontinfo/font_info_pages.h"
#include "files/generate.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support_host/host_harness.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/recording_main_frame.h"

namespace fontinfo_test {

// The main frame as Font Info sees it: the font count, the fonts, the
// current index.
class Frame : public host_test::RecordingMainFrame {
 protected:
  LRESULT Answer(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVFRAME_QUERY && wparam == 7) return LRESULT(fonts.size());
    return RecordingMainFrame::Answer(message, wparam, lparam);
  }
};

inline std::unique_ptr<FONT> MakeFont(const char* family, const char* full) {
  auto font = measure_test::MakeFont(1, 1000);
  StrAssign(&font->info.family_name, family);
  StrAssign(&font->info.full_name, full);
  measure_test::AddBoxGlyph(*font, "A", {{10, 0, 200, 700}}, 600);
  font->SetModified(0);
  return font;
}

// The font as the native file holds it.
inline std::string NativeBytes(FONT& font) {
  TTF_FILE_RAM bytes(65536);
  VFB_WRITER writer(&bytes);
  EXPECT_TRUE(writer.WriteFont(&font, nullptr));
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.Length()));
}

// The texts of the messages shown since the last call.
inline std::vector<std::string> TakeMessages() {
  std::vector<std::string> texts;
  for (const ModalRequest& r : GetModalRequests())
    if (r.kind == "messagebox") texts.push_back(r.text);
  ClearModalRequests();
  return texts;
}

// Writes the font as a TrueType file through the TrueType generator (the
// route put back after); the generator's answer.
inline int32_t GenerateTrueType(FONT& font, const std::string& path) {
  const GENERATE_ROUTE saved = RegisterGenerateRoute(kFormatTrueType, GenerateTrueTypeFont);
  const int32_t written = GenerateFont(nullptr, &font, path.c_str(), 0, kFormatTrueType, -1);
  RegisterGenerateRoute(kFormatTrueType, saved);
  return written;
}

// Runs a fontTools script on a file (its path is sys.argv[1]); sys and
// TTFont are imported before it.
inline test_run::RunResult RunFontTools(const std::string& script, const std::string& path) {
  return test_run::RunProgram({QUORVIN_PYTHON, "-c", "import sys\nfrom fontTools.ttLib import TTFont\n" + script, path});
}

class FontInfo : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(frame.Start());
    CTrueTypeDlg::LastPageRow() = 0;
    CTrueTypeDlg::ScaleSwitch() = 0;
    std::fill(CTrueTypeDlg::ExpandedFlags().begin(), CTrueTypeDlg::ExpandedFlags().end(), 0);
  }
  void TearDown() override {
    dialog.reset();
    frame.Close();
    ClearModalRequests();
    ClearModalAnswers();
    HostTest::TearDown();
  }
  void AddFonts(int32_t n) {
    for (int32_t i = 0; i < n; i++) {
      const std::string family = "Sample" + std::to_string(i);
      owned.push_back(MakeFont(family.c_str(), (family + " Bold").c_str()));
      frame.fonts.push_back(owned.back().get());
    }
  }
  CTrueTypeDlg& Open(int32_t index) {
    dialog = std::make_unique<CTrueTypeDlg>(&frame, frame.fonts[size_t(index)], index);
    EXPECT_TRUE(dialog->Create(CTrueTypeDlg::kTemplate, &frame));
    return *dialog;
  }
  template <class Page>
  Page& Show(int32_t row) {
    EXPECT_TRUE(dialog->SelectRow(row));
    auto* page = dynamic_cast<Page*>(dialog->CurrentPage());
    EXPECT_NE(page, nullptr);
    return *page;
  }
  static void Set(CTTO_Core& page, int32_t id, const std::string& value) {
    ASSERT_TRUE(page.Control<CHostControl>(id)->SetAnswerValue(value)) << id;
  }
  static std::string Get(CDialog& page, int32_t id) {
    auto* control = page.Control<CHostControl>(id);
    return dynamic_cast<CStatic*>(control) != nullptr || dynamic_cast<CButton*>(control) != nullptr
               ? control->GetWindowText()
               : control->GetAnswerValue();
  }
  void Press(int32_t id) { dialog->Control<CButton>(id)->Click(); }
  // Commits the current page, answering OK to a question; the messages
  // shown.
  std::vector<std::string> Commit(bool expectOk) {
    ClearModalRequests();
    host_test::AnswerNextModal(IDOK);
    EXPECT_EQ(dialog->CommitPage(), expectOk);
    return TakeMessages();
  }
  // Sets a field to a value the page refuses: committing shows one message
  // that starts with `named` and puts the focus on the field. The old value
  // is put back after.
  void ExpectRefused(CTTO_Core& page, int32_t field, const std::string& value, const std::string& named) {
    const std::string old = Get(page, field);
    Set(page, field, value);
    const std::vector<std::string> shown = Commit(false);
    EXPECT_EQ(shown.size(), 1u);
    if (!shown.empty()) EXPECT_EQ(shown[0].rfind(named, 0), 0u) << shown[0];
    EXPECT_EQ(::GetFocus(), page.GetDlgItem(field)->GetSafeHwnd());
    Set(page, field, old);
  }
  // The lines of a list box.
  static std::vector<std::string> Items(CDialog& page, int32_t id) {
    std::vector<std::string> out;
    auto* list = page.Control<CListBox>(id);
    for (int32_t i = 0; i < list->GetCount(); i++) {
      std::string text;
      list->GetText(i, &text);
      out.push_back(text);
    }
    return out;
  }
  static bool Enabled(CDialog& page, int32_t id) { return ::IsWindowEnabled(page.GetDlgItem(id)->GetSafeHwnd()); }
  static std::string Checked(CDialog& page, int32_t id) { return page.Control<CHostControl>(id)->GetAnswerValue(); }
  std::vector<WPARAM> ChangedFonts() const {
    std::vector<WPARAM> out;
    for (const host_test::Sent& s : frame.Of(QVFONT_CHANGED)) out.push_back(s.wparam);
    return out;
  }

  Frame frame;
  std::vector<std::unique_ptr<FONT>> owned;
  std::unique_ptr<CTrueTypeDlg> dialog;
};

}  // namespace fontinfo_test
