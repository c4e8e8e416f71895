// The common dialogs: file open and save, folder browser, font chooser and
// colour chooser. On screen they are Qt's; headless runs and tests answer
// them in advance (modal_script.h) by kind ("file-open", "file-save",
// "folder", "font", "color") with the values of the real dialogs' fields:
// ANSWER_FILE_NAME (one value per chosen file; a relative name lies in the
// initial folder), the font's face, style and size, the colour's red, green
// and blue. An answer the dialog would refuse (a missing file that must
// exist, an unknown face) is refused here too and the next answer for the
// dialog is taken; with none left the dialog is cancelled. Every request
// records what the dialog was asked to show.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/host/dialog.h"
#include "platform/host/message_box.h"
#include "platform/host/modal_script.h"
#include "platform/host/wnd.h"

// Answer value ids (the ids of the real dialogs' fields).
constexpr int32_t ANSWER_FILE_NAME = 1152;
constexpr int32_t ANSWER_FONT_FACE = 1136;
constexpr int32_t ANSWER_FONT_STYLE = 1137;  // "Regular", "Bold", "Italic", "Bold Italic"
constexpr int32_t ANSWER_FONT_SIZE = 1138;   // points, "10.5"
constexpr int32_t ANSWER_COLOR_RED = 706;
constexpr int32_t ANSWER_COLOR_GREEN = 707;
constexpr int32_t ANSWER_COLOR_BLUE = 708;

// What a file dialog's request records in `shown`.
constexpr int32_t SHOWN_FILE_FILTER = 1;
constexpr int32_t SHOWN_FILE_DEFAULT_EXT = 2;
constexpr int32_t SHOWN_FILE_FOLDER = 3;
constexpr int32_t SHOWN_FILE_NAME = 4;
constexpr int32_t SHOWN_FILE_FLAGS = 5;

// File dialog flags.
constexpr uint32_t OFN_READONLY = 0x00000001;
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
constexpr uint32_t OFN_HIDEREADONLY = 0x00000004;
constexpr uint32_t OFN_NOCHANGEDIR = 0x00000008;
constexpr uint32_t OFN_ENABLETEMPLATE = 0x00000040;
constexpr uint32_t OFN_ALLOWMULTISELECT = 0x00000200;
constexpr uint32_t OFN_PATHMUSTEXIST = 0x00000800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x00001000;
constexpr uint32_t OFN_EXPLORER = 0x00080000;
constexpr uint32_t OFN_ENABLESIZING = 0x00800000;

// A filter string "Fonts (*.vfb)|*.vfb|All files (*.*)|*.*||" as pairs of
// description and patterns (patterns separated by ';').
std::vector<std::pair<std::string, std::string>> ParseFileFilter(const char* filter);

class QFileDialog;
// Gives the display's file dialog the filter's file types, the one of that
// index (from 1) chosen. Each type is listed by its description exactly as
// the filter has it ("Quorvin (*.vfb)" shows as such, nothing added); the
// dialog matches by the type's patterns, which it keeps unseen.
void SetFileDialogTypes(QFileDialog& dialog, const char* filter, int32_t filterIndex);

// A file dialog may carry a child area of its own below the file list:
// with OFN_ENABLETEMPLATE and a template id in m_ofn.lpTemplateName, the
// template's controls are made when the dialog opens (the class's
// OnInitDialog, then OnInitDone), talk to the class's message map, and
// OnFileNameChange tells the class whenever the selected file changes
// (GetPathName answers it while the dialog runs), so the area can show a
// preview of it. Headless answers may carry values for the area's
// controls; they and the file names are put in in the answer's order, and
// the request records what the area showed when the dialog opened.
class CFileDialog : public CDialog {
 public:
  // `defaultExt` is added (after a '.') to a chosen name that has no
  // extension. Texts are Windows-1252; paths are the file system's bytes.
  CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
              uint32_t flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr);

  // IDOK with the chosen file(s), or IDCANCEL.
  intptr_t DoModal();

  std::string GetPathName() const;  // the first chosen file (while it runs: the selected one)
  std::string GetFileName() const;  // its last path element
  std::string GetFileExt() const;   // its extension without the '.'
  std::string GetFileTitle() const; // its name without the extension
  const std::vector<std::string>& GetPathNames() const { return paths_; }

  // Keeps the child area made between runs (hidden), each run showing it as
  // a new one would: its controls' values as made, then OnInitDone.
  void KeepChildArea() { keepArea_ = true; }

  struct Fields {
    std::string lpstrInitialDir;
    std::string lpstrTitle;  // the caption (empty: "Open" or "Save As")
    uint32_t Flags = 0;
    int32_t nFilterIndex = 1;  // 1-based; the chosen filter comes back here
    uint32_t lpTemplateName = 0;  // the child area's template (OFN_ENABLETEMPLATE)
  } m_ofn;

 protected:
  // After the child area is initialised.
  virtual void OnInitDone() {}
  // The selected file changed (GetPathName answers it).
  virtual void OnFileNameChange() {}
  // The controls' notifications, except while a kept area is set back.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // Makes the child area, or sets the kept one back; false when the template
  // is missing.
  bool MakeChildArea(ModalRequest* request);
  // The user selects a file in the list.
  void Select(const std::string& name);
  std::string Resolve(std::string name) const;
  // Checks and completes the chosen names as the dialog does; false when
  // the dialog would stay open.
  bool Accept(std::vector<std::string> names);

  bool open_;
  std::string defaultExt_;
  std::string fileName_;
  std::string filter_;
  std::vector<std::string> paths_;
  bool running_ = false;
  std::string selected_;
  bool keepArea_ = false;
  bool settingBack_ = false;
  std::vector<std::string> madeValues_;  // the child area's controls as made, in order
};

// What the folder browser shows in its status line (a request's shown
// value: the status after the last check).
constexpr int32_t SHOWN_FOLDER_STATUS = 4;

// Asked while the folder browser shows, each time the selection changes:
// whether the folder may be chosen (OK is enabled only then) and the text of
// the status line (Windows-1252).
using FolderCheck = std::function<bool(const std::string& folder, std::string* status)>;

// The folder browser: true with the chosen folder (which must exist and
// pass the check). With statusLine the browser shows the check's status
// text. Headless, an answer the check refuses leaves the browser open for
// the next answer.
bool BrowseForFolder(CWnd* parent, const char* title, const char* startFolder, std::string* folder,
                     const FolderCheck& check = {}, bool statusLine = false);

// The font chooser. Sizes are in tenths of a point (a LOGFONT's height is
// in 96-per-inch pixels). Faces are the installed families fontconfig finds.
constexpr uint32_t CF_SCREENFONTS = 0x00000001;
constexpr uint32_t CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr uint32_t CF_EFFECTS = 0x00000100;

class CFontDialog {
 public:
  explicit CFontDialog(const LOGFONTA* initial = nullptr, uint32_t flags = CF_EFFECTS | CF_SCREENFONTS,
                       CWnd* parent = nullptr);
  intptr_t DoModal();
  std::string GetFaceName() const { return logFont_.lfFaceName; }
  int32_t GetSize() const { return pointSize_; }
  int32_t GetWeight() const { return logFont_.lfWeight; }
  bool IsBold() const { return logFont_.lfWeight >= 600; }
  bool IsItalic() const { return logFont_.lfItalic != 0; }
  uint8_t GetCharSet() const { return logFont_.lfCharSet; }
  const LOGFONTA& GetLogFont() const { return logFont_; }

 private:
  bool Accept(const std::string& face, const std::string& style, const std::string& size);
  LOGFONTA logFont_;
  int32_t pointSize_ = 120;
  CWnd* parent_;
};

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, uint32_t flags = 0, CWnd* parent = nullptr);
  intptr_t DoModal();
  COLORREF GetColor() const { return color_; }

 private:
  COLORREF color_;
  CWnd* parent_;
};
