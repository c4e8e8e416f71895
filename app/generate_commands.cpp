// The main frame's generation commands: Generate Font (with the install
// option of its file dialog), Generate All and the quick font test.
#include <unistd.h>

#include <string>

#include "app/app_profile.h"
#include "app/font_dialogs.h"
#include "app/frame_messages.h"
#include "app/main_frame.h"
#include "files/font_list.h"
#include "files/generate.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/tt_info.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window_queue.h"
#include "ui/font_install.h"
#include "ui/font_sample_dlg.h"
#include "ui/generate_fonts_dlg.h"
#include "ui/last_folders.h"

namespace {

constexpr uint32_t kStringGenerateTitle = 64165;
constexpr uint32_t kStringGenerateFilter = 64166;
constexpr uint32_t kStringTooManyGlyphs = 64174;
constexpr uint32_t kStringRemoveGlyphs = 64175;
constexpr uint32_t kStringNotGenerated = 64176;
constexpr uint32_t kStringUntitled = 64152;
constexpr int32_t kGlyphLimit = 65535;

// The filter entry put first for the format the last Generate chose; 0
// for a format without one.
uint32_t FrontFilterId(int32_t format) {
  // GenerateFont puts this id's string in front of the fixed filter list, which shifts the
  // dialog's filter numbers by one.
  switch (format) {
    case 0: return 64167;
    case 20: return 64168;
    case 21: return 64169;
    case 1: return 64170;
    case 2: return 64171;
    case 3: return 64172;
    case 6: return 64173;
    default: return 0;
  }
}

// Answers that are the user's own choice (a question answered) say nothing
// more; the others name what failed.
bool IsFailure(int32_t result) {
  // Only negative results can fail; these four listed codes are negative but stand for the user's
  // own choice, so neither GenerateFont nor QuickTestFont shows a message for them.
  return result < 0 && result != kGenerateOpenContoursCancelled && result != kGenerateFontInfoChosen &&
         result != kGenerateCancelled && result != kGenerateReadOnly;
}

// Example: a file "/fonts/Sans.Bold.vfb" proposes "Sans.Bold", since only the part after the last
// dot goes; with no file name, the font name cut to 255 characters is proposed, else nothing.
std::string ProposedName(const FONT& font) {
  if (font.file_name != nullptr && font.file_name[0] != 0) {
    std::string name = font.file_name;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // Searched only after the folder is cut, so a dot in a folder name is never taken for the
    // extension.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
  }
  if (font.info.font_name != nullptr) return std::string(font.info.font_name).substr(0, 255);
  return std::string();
}

// Used for the sample dialog's title: the first name that is neither null nor empty, else the
// untitled text.
std::string FirstName(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (name != nullptr && name[0] != 0) return name;
  return std::string(GetStringText(kStringUntitled));
}

}  // namespace

void FMAIN::OnFileGenerateFont() { GenerateFont(-1); }

// An index of -1 means the current font; a font over kGlyphLimit glyphs is refused before any
// dialog opens.
void FMAIN::GenerateFont(int32_t index) {
  if (fonts_.Count() == 0) return;
  if (index < 0) index = fonts_.current;
  FONT* font = fonts_.GetFont(index);
  if (font == nullptr) return;
  if (font->GlyphCount() > kGlyphLimit) {
    ShowFrameMessage(FormatString(kStringTooManyGlyphs, {std::to_string(kGlyphLimit)}),
                     std::string(GetStringText(kStringRemoveGlyphs)), this);
    return;
  }
  std::string filter(GetStringText(kStringGenerateFilter));
  const uint32_t front = FrontFilterId(lastGenerateFormat_);
  if (front != 0) filter = std::string(GetStringText(front)) + filter;
  const std::string proposed = ProposedName(*font);
  CGenerateFileDialog dialog(FALSE, "vfb", proposed.c_str(),
                             OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE | OFN_EXPLORER |
                                 OFN_ENABLESIZING,
                             filter.c_str(), this);
  dialog.m_ofn.lpstrInitialDir = GetLastFolder("FontSave");
  dialog.m_ofn.lpTemplateName = CGenerateFileDialog::kTemplate;
  dialog.m_ofn.lpstrTitle = std::string(GetStringText(kStringGenerateTitle));
  if (dialog.DoModal() == IDOK) {
    profile_.WriteProfileInt("General", "FilePreviewEnabled", CFontFileDialog::previewEnabled);
    const std::string path = dialog.GetPathName();
    SetLastFolder(path, "FontSave");
    // The entries of the fixed list count from 1; the one put in front is 0.
    const int32_t entry = front != 0 ? dialog.m_ofn.nFilterIndex - 1 : dialog.m_ofn.nFilterIndex;
    // Entries 5 and 7, or the front entry when the last format was 20 or 21, set multipleMaster;
    // then the extension's format 1 becomes 20 and 2 becomes 21. Example: with a front entry,
    // nFilterIndex 6 gives entry 5.
    const bool multipleMaster =
        entry == 5 || entry == 7 || (entry == 0 && (lastGenerateFormat_ == 20 || lastGenerateFormat_ == 21));
    int32_t format = FONT_LIST::FormatFromExtension(path.c_str());
    if (multipleMaster && format == 1) format = 20;
    if (multipleMaster && format == 2) format = 21;
    // Kept for the next Generate, whose filter list then starts with this format's entry.
    lastGenerateFormat_ = format;
    // The Save macros of scripting run here once scripting exists.
    const int32_t result = SaveFontByIndex(fonts_, index, path.c_str(), multipleMaster ? 1 : 0, -1);
    if (result == kGenerateOk) {
      if (dialog.installFlag != 0) InstallFonts(*font, path, this);
    } else if (IsFailure(result)) {
      // The message shows the path and the result's own text when the string table has one;
      // otherwise the raw number, so a result of -3 appends " (-3)".
      const uint32_t why = GenerateResultTextId(result);
      std::string text = PathToScreenText(path);
      if (why != 0 && HasString(why)) text += "\n" + std::string(GetStringText(why));
      else text += " (" + std::to_string(result) + ")";
      ShowFrameMessage(FormatString(kStringNotGenerated, {text}), "", this);
    }
    // Sent after every confirmed save, failed or not, so views of that font refresh.
    SendMessage(QVFONT_CHANGED, WPARAM(index), 0);
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}

void FMAIN::OnFileGenerateAll() {
  if (fonts_.Count() == 0) return;
  CGenerateFontsDlg dialog(fonts_, this);
  dialog.DoModal();
}

void FMAIN::OnFileQuickTestTT() { QuickTestFont(".ttf"); }
void FMAIN::OnFileQuickTestPS() { QuickTestFont(".otf"); }

void FMAIN::OnUpdateQuickTest(CCmdUI* ui) {
  ui->Enable(fonts_.Count() > 0 && fonts_.GetCurrentFont() != nullptr);
  ui->SetCheck(0);
}

// Returns the save result, or -1 without a current font; the temporary file is removed and the
// font restored whatever the result.
int32_t FMAIN::QuickTestFont(const char* extension) {
  FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
  if (font == nullptr) return -1;
  // The low 16 bits of the tick count vary the test file and face names; a count of 0x12345 gives
  // 0x2345.
  const uint32_t number = GetTickCount() & 0xFFFF;
  std::string folder = GlobalOptions().ApplicationPathUser;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string path = TestFontPath(folder, number, extension);
  const std::string face = TestFontFaceName(number);

  // The font goes out under the test face's names alone; everything is put
  // back afterwards, the modified flag included.
  FONT_INFO savedInfo;
  // The copies are taken before the live font is renamed below; the restore afterwards rests on
  // them alone.
  savedInfo.Assign(font->info);
  TT_INFO savedNames;
  savedNames.Assign(font->ttinfo, TTINFO_NAMES);
  const int32_t modified = font->modified;
  font->ttinfo.fontnames.Clear();
  for (char** name : {&font->info.font_name, &font->info.full_name, &font->info.menu_name, &font->info.apple_name,
                      &font->info.family_name})
    StrAssign(name, face.c_str());
  StrAssign(&font->info.style_name, "Regular");
  StrFree(&font->info.pref_family_name);
  StrFree(&font->info.pref_style_name);

  const int32_t result = SaveFontByIndex(fonts_, fonts_.current, path.c_str(), 0, -1);
  // The test face exists only while the sample dialog is open.
  if (result == kGenerateOk && AddTestFont(face, path)) {
    ShowFontSample(face, FirstName({savedInfo.full_name, savedInfo.font_name, savedInfo.family_name}));
    RemoveTestFont(face);
  }
  ::unlink(path.c_str());

  // Restored even after a failed save, so the test leaves no trace in the font, its modified flag
  // included.
  font->info.Assign(savedInfo);
  font->ttinfo.Assign(savedNames, TTINFO_NAMES);
  font->modified = modified;
  // Unlike GenerateFont, this message carries no path, only the reason text or the result number.
  if (IsFailure(result)) {
    const uint32_t why = GenerateResultTextId(result);
    ShowFrameMessage(FormatString(kStringNotGenerated, {why != 0 && HasString(why) ? std::string(GetStringText(why))
                                                                                  : std::to_string(result)}),
                     "", this);
  }
  return result;
}

void FMAIN::ShowFontSample(const std::string& faceName, const std::string& title) {
  CFontSampleDlg dialog(this);
  dialog.faceName = faceName;
  dialog.title = title;
  dialog.DoModal();
}
