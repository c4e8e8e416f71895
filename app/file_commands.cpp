// The File commands of the main frame: open, save (with its backup), save
// as, revert and close, with a message naming the file and the reason for
// every failure.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_profile.h"
#include "app/font_dialogs.h"
#include "app/frame_messages.h"
#include "ui/last_folders.h"
#include "app/main_frame.h"
#include "dialogs/find_font_dlg.h"
#include "dialogs/open_installed_dlg.h"
#include "app/recent_file_list.h"
#include "files/font_list.h"
#include "files/native/vfb_font.h"
#include "files/read_error_text.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/options/options.h"
#include "panels/fonts_panel.h"
#include "platform/core/file_helpers.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/host/message_box.h"
#include "views/font/font_frame.h"

namespace {

constexpr uint32_t kStringImportFailed = 59287;
constexpr uint32_t kStringReadOnly = 1511;
constexpr uint32_t kStringReplaceForeign = 61331;
constexpr uint32_t kStringReplaceQuestion = 61332;
constexpr uint32_t kStringRevertWarning = 56035;
constexpr uint32_t kStringRevertQuestion = 56036;
constexpr uint32_t kStringUnnamedFont = 59567;
constexpr uint32_t kStringOpenFilter = 59310;
constexpr uint32_t kStringSaveFilter = 59592;
constexpr uint32_t kStringSaveFailed = 63500;
constexpr uint32_t kStringUnknownExtension = 63501;
constexpr uint32_t kStringRevertFailed = 63503;
constexpr uint32_t kStringBackupFailed = 63504;
constexpr uint32_t kStringSaveNoTemporary = 63505;
constexpr uint32_t kStringSaveWriteFailed = 63506;
constexpr uint32_t kStringSaveRenameFailed = 63507;
constexpr uint32_t kStringSaveLinked = 63520;
constexpr uint32_t kStringSaveReadOnly = 63521;
constexpr uint32_t kStringOpenedFromStoredData = 63813;
constexpr uint32_t kStringLayoutPartlyRead = 64350;

// The reason texts of the open path's codes.
uint32_t OpenReasonId(int32_t code) {
  switch (code) {
    case -10: return 1500;
    case -11: return 1501;
    case -12: return 1502;
    case -13: return 1505;
    case -14: return 1503;
    case -15: return 1507;
    case -16: return 59556;
    case -17: return 59595;
    case -18: return 1513;
    case -23: return 1514;
    case -32: return 1504;
    default: return 1506;
  }
}

std::string ChangeExtension(const std::string& path, const char* extension) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return stem + extension;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// A read-only file is replaced only when the user agrees (it stays
// read-only); the save routine refuses it otherwise.
bool AgreesToReplaceReadOnly(const std::string& path, CWnd* parent) {
  return AskFrameQuestion(PathToScreenText(path) + "\n" + std::string(GetStringText(kStringReadOnly)),
                          std::string(GetStringText(kStringReplaceQuestion)), parent);
}

std::string SystemReason(int error) { return error != 0 ? std::string(std::strerror(error)) : std::string(); }

std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

}  // namespace

// ---- Open ----

void FMAIN::OnFileOpenInstalled() {
  COpenInstalledDlg dialog(this);
  if (dialog.DoModal() == IDOK && !dialog.path.empty())
    OpenFontFile(dialog.path.c_str(), kOpenRemember | kOpenRunMacro);
}

// The search opens the files itself (QVFILE_OPEN to this window).
void FMAIN::OnFileSearch() {
  CFindFontDlg dialog(this);
  dialog.DoModal();
}

void FMAIN::OnFileOpen() {
  // One dialog for every Open: its font-name line is made once.
  if (openDialog_ == nullptr) {
    std::string filter(GetStringText(kStringOpenFilter));
    openDialog_ = std::make_unique<CFontFileDialog>(
        TRUE, "vfb", nullptr,
        OFN_HIDEREADONLY | OFN_ENABLETEMPLATE | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_EXPLORER |
            OFN_ENABLESIZING,
        filter.c_str(), this);
    openDialog_->KeepChildArea();
  }
  CFontFileDialog& dialog = *openDialog_;
  dialog.m_ofn.lpstrInitialDir = GetLastFolder("FontOpen");
  dialog.m_ofn.nFilterIndex = 1;
  dialog.m_ofn.lpTemplateName = 27270;
  if (dialog.DoModal() == IDOK) {
    profile_.WriteProfileInt("General", "FilePreviewEnabled", CFontFileDialog::previewEnabled);
    const std::vector<std::string> paths = dialog.GetPathNames();
    if (!paths.empty()) SetLastFolder(paths.front(), "FontOpen");
    for (const std::string& path : paths) OpenFontFile(path.c_str(), kOpenRemember | kOpenRunMacro);
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}

int32_t FMAIN::OpenFontFile(const char* path, int32_t flags, int32_t* codeOut, bool quietUnknown) {
  int32_t unused = 0;
  int32_t& code = codeOut != nullptr ? *codeOut : unused;
  code = -10;
  if (path == nullptr) return 0;
  std::string name = path;
  // One pair of double quotes around the path is dropped.
  if (!name.empty() && name.front() == '"') name.erase(0, 1);
  if (!name.empty() && name.back() == '"') name.pop_back();
  const size_t dot = name.rfind('.');
  const size_t slash = name.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || slash < dot) && StrIEqual(name.c_str() + dot, ".py", true)) {
    // Scripts open in the macro editor, which is not part of the program yet.
    code = -1;
    if (!quietUnknown) ShowFrameMessage(FormatString(kStringUnknownExtension, {PathToScreenText(name)}), "", this);
    return 0;
  }
  int32_t index = -1;
  READ_ERROR reason;
  errno = 0;
  code = fonts_.OpenPath(name.c_str(), &index, &reason);
  const int systemError = errno;
  if (code == -64 && index >= 0) {
    // Already open: its window comes to the front; meanwhile it becomes current.
    fonts_.current = index;
    UpdateCaption();
    return 1;
  }
  if (code < 0 && code != -64) {
    if (code == -1 && quietUnknown) return 0;
    ShowOpenError(code, name.c_str(), &reason, systemError);
    return 0;
  }
  if (code == -64) {
    OnFontOpened((flags & kOpenRemember) != 0 ? name.c_str() : nullptr);
    return 1;
  }
  if ((flags & kOpenForgetPath) != 0 && fonts_.current >= 0) {
    FONT* font = fonts_.GetCurrentFont();
    if (font != nullptr) StrFree(&font->file_name);
    fonts_.entries[size_t(fonts_.current)]->path.clear();
  }
  OnFontOpened((flags & kOpenRemember) != 0 ? name.c_str() : nullptr, true);
  if (fonts_.openedFromStoredData)
    ShowFrameMessage(FormatString(kStringOpenedFromStoredData, {PathToScreenText(name)}), "", this);
  if (!fonts_.droppedGlyphs.empty()) ShowFrameMessage(DroppedGlyphsText(name.c_str(), fonts_.droppedGlyphs), "", this);
  if (fonts_.layoutFault.IsSet())
    ShowFrameMessage(ReadErrorText(name.c_str(), fonts_.layoutFault) + "\n" + std::string(GetStringText(kStringLayoutPartlyRead)),
                     "", this);
  return 1;
}

void FMAIN::ShowOpenError(int32_t code, const char* path, const READ_ERROR* reason, int32_t systemError) {
  if (code >= 0 || code == -64) return;
  const std::string file = path != nullptr ? path : "";
  const std::string shown = PathToScreenText(file);
  std::string detail;
  if (code == -1) {
    // An extension the open table lacks: the import message with 1504.
    ShowFrameMessage(FormatString(kStringImportFailed, {shown + "\n" + Text(OpenReasonId(-32))}), "", this);
    return;
  }
  if (code == -32) {
    // A format without a reader yet says which.
    const uint32_t named = FONT_LIST::NoReaderTextId(FONT_LIST::FormatFromExtension(file.c_str()));
    ShowFrameMessage(FormatString(kStringImportFailed, {shown + "\n" + Text(named != 0 ? named : OpenReasonId(code))}),
                     "", this);
    return;
  }
  if (code == -10) {
    // The system's reason, found by opening the file as a reader would.
    FILE_KIND kind = FILE_KIND::Missing;
    errno = 0;
    int fd = OpenRegularFile(file.c_str(), O_RDONLY, 0, &kind);
    int error = errno != 0 ? errno : systemError;
    if (fd >= 0) ::close(fd);
    std::string why = kind != FILE_KIND::Regular && kind != FILE_KIND::Missing ? FileKindRefusal(kind) : SystemReason(error);
    detail = shown + "\n" + (why.empty() ? std::string(GetStringText(OpenReasonId(code))) : why);
  } else if ((code == -11 || code == -14) && reason != nullptr && reason->IsSet()) {
    detail = ReadErrorText(file.c_str(), *reason) + "\n" + std::string(GetStringText(OpenReasonId(code)));
  } else {
    detail = shown + "\n" + std::string(GetStringText(OpenReasonId(code)));
  }
  ShowFrameMessage(FormatString(kStringImportFailed, {detail}), "", this);
}

void FMAIN::OnFontOpened(const char* path, bool justRead) {
  if (path != nullptr) AddToRecentFileList(path);
  if (fonts_.Count() > 0) fonts_.current = fonts_.Count() - 1;
  BroadcastToChildren(QVFRAME_NOTIFY, kNotifyFontAdded, 0);
  if (fonts_.Count() > 0) OpenFontWindow(fonts_.current, justRead);
  if (CFontsDlg* panel = FontsPanel(); panel != nullptr && fonts_.Count() > 0) {
    panel->AddFontItem(fonts_.current);
    panel->SelectFont(fonts_.current);
  }
  UpdateCaption();
  BindPanelsToActiveFont();
}

void FMAIN::OpenFontWindow(int32_t index, bool justRead) {
  auto* frame = new FCHART;
  if (!frame->Create(nullptr, this)) {
    // A window that was never made is the caller's to free.
    if (frame->GetSafeHwnd() == nullptr) delete frame;
    return;
  }
  ::SendMessage(frame->GetSafeHwnd(), QVWINDOW_SETFONT, WPARAM(index), justRead ? kSetFontJustRead : 0);
  frame->FitWidth();
}

void FMAIN::AddToRecentFileList(const char* path) {
  if (path == nullptr) return;
  recent_->Add(path);
  UpdateRecentFileMenu();
}

// ---- New ----

void FMAIN::OnFileNew() { NewFont(); }

void FMAIN::NewFont() {
  std::unique_ptr<FONT> font;
  const OPTIONS& options = GlobalOptions();
  if (options.Template_Use != 0 && options.Template_Path[0] != 0) {
    FONT* read = nullptr;
    FONT* second = nullptr;
    // A template that does not read gives way to an empty font; a second
    // font of the file is never wanted.
    if (ReadFontFile(options.Template_Path, &read, &second) == kReadFontOk) font.reset(read);
    delete second;
    if (font != nullptr) StrAssign(&font->file_name, nullptr);
  }
  if (font == nullptr) font = std::make_unique<FONT>(1);
  font->MapEncoding();
  fonts_.Add(font.release(), nullptr);
  OnFontOpened(nullptr);
}

// ---- Save ----

void FMAIN::OnFileSaveAll() { SaveAllFonts(); }

void FMAIN::SaveAllFonts() {
  // Saving a font makes it current.
  const int32_t restore = fonts_.current;
  for (int32_t i = 0; i < fonts_.Count(); ++i) SaveFont(i);
  if (restore >= 0 && restore < fonts_.Count() && fonts_.current != restore)
    SendMessage(QVFRAME_SETSTATE, kStateCurrentFont, restore);
}

void FMAIN::OnFileSave() {
  if (fonts_.Count() > 0) SaveFont(fonts_.current);
}

void FMAIN::OnFileSaveAs() {
  if (fonts_.Count() > 0) SaveFontAs(fonts_.current);
}

int32_t FMAIN::WriteNativeFile(int32_t index, const std::string& target, uint32_t saveFlags) {
  FONT* font = fonts_.GetFont(index);
  if (font == nullptr) return EINVAL;
  const int32_t stamp = int32_t(SendMessage(QVFRAME_QUERY, kQueryWindowView, index));
  errno = 0;
  const int32_t result = SaveFontFile(target.c_str(), font, stamp, saveFlags);
  const int error = errno;
  if (result != kSaveFontOk) {
    const uint32_t what = result == kSaveFontCannotCreate   ? kStringSaveNoTemporary
                          : result == kSaveFontWriteFailed ? kStringSaveWriteFailed
                          : result == kSaveFontLinked      ? kStringSaveLinked
                          : result == kSaveFontReadOnly    ? kStringSaveReadOnly
                                                           : kStringSaveRenameFailed;
    std::string why(GetStringText(what));
    if (error != 0 && result != kSaveFontLinked && result != kSaveFontReadOnly) why += " (" + SystemReason(error) + ")";
    ShowFrameMessage(FormatString(kStringSaveFailed, {PathToScreenText(target), why}), "", this);
    return error != 0 ? error : EIO;
  }
  StrFree(&font->file_name);
  font->file_name = StrDup(target.c_str());
  SendMessage(QVFONT_CHANGED, WPARAM(index), 256);
  fonts_.OnSaved(index);
  font->SetModified(0);
  font->ClearGlyphsModified();
  UpdateFontWindowTitles(index);
  UpdateCaption();
  return 0;
}

void FMAIN::UpdateFontWindowTitles(int32_t index) {
  FONT* font = fonts_.GetFont(index);
  if (font == nullptr) return;
  // The windows that show this font (not merely its index).
  for (CMDIChildWnd* child : GetChildren()) {
    const HWND h = child != nullptr ? child->GetSafeHwnd() : nullptr;
    if (h != nullptr && ::SendMessage(h, QVWINDOW_GETKIND, 0, 0) == QVKIND_FONTWINDOW &&
        static_cast<FCHART*>(child)->GetFont() == font)
      static_cast<FCHART*>(child)->UpdateTitle();
  }
}

void FMAIN::SaveFont(int32_t index) {
  FONT* font = fonts_.GetFont(index);
  if (font == nullptr) return;
  if (font->file_name == nullptr || font->file_name[0] == 0) {
    SaveFontAs(index);
    return;
  }
  const std::string own = font->file_name;
  const std::string target = ChangeExtension(own, ".vfb");
  uint32_t saveFlags = 0;
  if (!Exists(target)) {
    // A file that cannot be made there goes to Save As.
    int fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      SaveFontAs(index);
      return;
    }
    ::close(fd);
    ::unlink(target.c_str());
  } else {
    if (IsReadOnlySaveTarget(target.c_str())) {
      if (!AgreesToReplaceReadOnly(target, this)) return;
      saveFlags = kSaveReplaceReadOnly;
    }
    if (Canonical(target) != Canonical(own)) {
      if (!AskFrameQuestion(FormatString(kStringReplaceForeign, {PathToScreenText(BaseName(target))}), Text(kStringReplaceQuestion), this))
        return;
    } else if (GlobalOptions().Backup != 0) {
      // The backup is a copy: the target stays in place until the new
      // file replaces it in one step.
      const std::string backup = ChangeExtension(target, ".bak");
      std::ifstream in(target, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      errno = 0;
      if (!in || SaveFileSafely(backup.c_str(), bytes.str()) != kSaveFileOk) {
        const std::string why = SystemReason(errno);
        ShowFrameMessage(FormatString(kStringBackupFailed, {PathToScreenText(backup), why}), "", this);
        return;
      }
    }
  }
  WriteNativeFile(index, target, saveFlags);
}

void FMAIN::SaveFontAs(int32_t index) {
  if (index < 0) index = fonts_.current;
  FONT* font = fonts_.GetFont(index);
  if (font == nullptr) return;
  fonts_.current = index;
  std::string proposed;
  if (font->file_name != nullptr && font->file_name[0] != 0) proposed = BaseName(font->file_name);
  else if (font->info.font_name != nullptr) proposed = std::string(font->info.font_name).substr(0, 255);
  const std::string filter(GetStringText(kStringSaveFilter));
  CVFBFileDialog dialog(FALSE, "vfb", proposed.c_str(),
                        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE | OFN_EXPLORER | OFN_ENABLESIZING,
                        filter.c_str(), this);
  // The folder Save As used last; before any, the font's own folder.
  std::string folder = GetLastFolder("FontSave");
  if (folder.empty() && font->file_name != nullptr && std::strchr(font->file_name, '/') != nullptr) {
    folder = font->file_name;
    folder.resize(folder.rfind('/') + 1);
  }
  dialog.m_ofn.lpstrInitialDir = folder;
  dialog.m_ofn.lpTemplateName = 27357;
  if (dialog.DoModal() == IDOK) {
    const std::string path = dialog.GetPathName();
    SetLastFolder(path, "FontSave");
    if (FONT_LIST::FormatFromExtension(path.c_str()) != 0) {
      // Only the native format is written yet.
      ShowFrameMessage(FormatString(kStringSaveFailed, {PathToScreenText(path), Text(1504)}), "", this);
    } else {
      const bool readOnly = IsReadOnlySaveTarget(path.c_str());
      if ((!readOnly || AgreesToReplaceReadOnly(path, this)) &&
          WriteNativeFile(index, path, readOnly ? kSaveReplaceReadOnly : 0) == 0)
        AddToRecentFileList(path.c_str());
    }
    SendMessage(QVFONT_CHANGED, WPARAM(index), 0);
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}

// ---- Revert ----

void FMAIN::OnFileRevert() { RevertFont(); }

void FMAIN::RevertFont() {
  if (fonts_.Count() == 0) return;
  FONT* font = fonts_.GetCurrentFont();
  if (font == nullptr || font->file_name == nullptr || font->file_name[0] == 0) return;
  if (font->modified && !AskFrameQuestion(Text(kStringRevertWarning), Text(kStringRevertQuestion), this)) return;
  const std::string path = font->file_name;
  int32_t code = 0;
  READ_ERROR reason;
  errno = 0;
  FONT* fresh = fonts_.OpenFile(path.c_str(), &code, &reason);
  const int error = errno;
  if (fresh == nullptr || (code != 0 && code != -64)) {
    delete fresh;
    std::string why = (code == -11 || code == -14) && reason.IsSet() ? ReadErrorText(path.c_str(), reason)
                      : error != 0                  ? SystemReason(error)
                                                    : std::string(GetStringText(OpenReasonId(code)));
    ShowFrameMessage(FormatString(kStringRevertFailed, {PathToScreenText(path), why}), "", this);
    return;
  }
  // The list's entry takes the file's font in place of the edited one.
  // The edited font stays alive until every window that showed it is bound
  // to the file's font: a glyph window's tools end their gestures on the
  // edited glyphs while those still exist.
  const int32_t index = fonts_.current;
  FONT_LIST_ENTRY& entry = *fonts_.entries[size_t(index)];
  StrAssign(&fresh->file_name, path.c_str());
  fresh->SetModified(0);
  fresh->InvalidateNameIndex();
  std::unique_ptr<FONT> edited = std::move(entry.font);
  entry.font.reset(fresh);
  BroadcastToChildren(QVFONT_REPLACED, reinterpret_cast<WPARAM>(edited.get()), reinterpret_cast<LPARAM>(fresh));
  ForgetFontInPanels(edited.get(), fresh);
  if (CMDIChildWnd* child = MDIGetActive())
    ::SendMessage(child->GetSafeHwnd(), QVWINDOW_SETFONT, WPARAM(index), kSetFontJustRead);
  edited.reset();
  SendMessage(QVFONT_CHANGED, WPARAM(index), 2 | kFontChangedJustRead);
  BroadcastToChildren(QVWINDOW_RESETDESIGNVECTOR, WPARAM(index), 0);
  SendMessage(QVWINDOW_SETMASTER, 0, 0);
}

// ---- Close ----

int32_t FMAIN::CanCloseFont(int32_t index) {
  FONT* font = fonts_.GetFont(index);
  if (font == nullptr || font->modified == 0) return 1;
  fonts_.current = index;
  UpdateCaption();
  CFontClose dialog(this);
  dialog.fontName = font->info.font_name != nullptr && font->info.font_name[0] != 0
                        ? std::string(font->info.font_name)
                        : std::string(GetStringText(kStringUnnamedFont));
  const intptr_t answer = dialog.DoModal();
  if (answer == 6) {
    SaveFont(index);
    FONT* after = fonts_.GetFont(index);
    return after != nullptr && after->modified == 0 ? 1 : 0;
  }
  return answer == 1 ? 1 : 0;
}

int32_t FMAIN::CloseFont(int32_t index, bool destroyWindow, bool force) {
  if (fontsClosable_ == 0 || index < 0 || fonts_.GetFont(index) == nullptr) return 1;
  if (!force && CanCloseFont(index) == 0) return 0;
  // The font windows of the font go with it unless one of them is closing itself.
  std::vector<HWND> fontWindows;
  for (CMDIChildWnd* child : GetChildren()) {
    const HWND h = child != nullptr ? child->GetSafeHwnd() : nullptr;
    if (h != nullptr && ::SendMessage(h, QVWINDOW_GETKIND, 0, 0) == QVKIND_FONTWINDOW &&
        ::SendMessage(h, QVWINDOW_GETFONT, 0, 0) == index)
      fontWindows.push_back(h);
  }
  SendToDescendants(this, QVFONT_CLOSE, WPARAM(index), 0);
  if (destroyWindow)
    for (HWND h : fontWindows)
      if (IsWindow(h)) ::DestroyWindow(h);
  ForgetFontInPanels(fonts_.GetFont(index), nullptr);
  fonts_.Remove(index);
  if (CFontsDlg* panel = FontsPanel()) panel->OnFontClosed(index);
  UpdateCaption();
  return 1;
}

int32_t FMAIN::CloseAllFonts() {
  // Every question first: Cancel (or a save that failed) closes nothing.
  for (int32_t i = 0; i < fonts_.Count(); ++i)
    if (CanCloseFont(i) == 0) {
      UpdateCaption();
      return 0;
    }
  while (fonts_.Count() > 0) CloseFont(fonts_.Count() - 1, true, true);
  return 1;
}

void FMAIN::OnFileCloseAll() { CloseAllFonts(); }
