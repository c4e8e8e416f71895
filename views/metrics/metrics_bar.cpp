/*
 * Runs the bar of the metrics frame as a modeless dialog. Its first row holds the sample text,
 * point size and options. Its second row shows sidebearing and width fields, kerning fields, or
 * underline and strikethrough fields, chosen by the view's mode. The frame puts its values in the
 * bar's public members: ShowValues copies them into the controls and ShowRows picks what is
 * visible, while OnCommand reads edits back into the members and asks the frame to apply them. The
 * filling_ counter is raised around every change the program makes to a control, so the
 * notifications this causes go to CDialog instead of the frame.
 */
#include "views/metrics/metrics_bar.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <initializer_list>

#include "files/capped_file.h"
#include "files/metrics_data.h"
#include "files/read_error_text.h"
#include "model/base/read_error.h"
#include "model/options/options.h"
#include "platform/core/file_helpers.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/message_box.h"
#include "views/metrics/load_text_dlg.h"
#include "views/metrics/metrics_frame.h"
#include "views/metrics/metrics_text_clip.h"

namespace {

constexpr uint32_t kTipMaster = 56227;
constexpr uint32_t kTextListNotSaved = 65247;  // "The sample list could not be saved to %s."

// The fields of the second row by mode; the icons and labels with them.
constexpr int32_t kMetricsGroup[] = {IDC_BAR_LSB_ICON, IDC_BAR_LSB,        IDC_BAR_LSB_SPIN,   IDC_BAR_RSB_ICON,
                                     IDC_BAR_RSB,      IDC_BAR_RSB_SPIN,   IDC_BAR_WIDTH_ICON, IDC_BAR_WIDTH,
                                     IDC_BAR_WIDTH_SPIN};
constexpr int32_t kKerningGroup[] = {IDC_BAR_KERNING_LABEL, IDC_BAR_KERNING, IDC_BAR_KERNING_SPIN};
constexpr int32_t kLineGroup[] = {IDC_BAR_UNDERLINE,     IDC_BAR_UNDERLINE_POS,  IDC_BAR_UNDERLINE_POS_SPIN,
                                  IDC_BAR_UNDERLINE_THICK, IDC_BAR_UNDERLINE_THICK_SPIN, IDC_BAR_STRIKE,
                                  IDC_BAR_STRIKE_POS,    IDC_BAR_STRIKE_POS_SPIN, IDC_BAR_STRIKE_THICK,
                                  IDC_BAR_STRIKE_THICK_SPIN};
// Each of these steppers gets the range -10000 to 10000 in OnInitDialog. The sample stepper is
// kept apart because its range follows the number of sample entries.
constexpr int32_t kValueSpins[] = {IDC_BAR_UNDERLINE_POS_SPIN, IDC_BAR_UNDERLINE_THICK_SPIN, IDC_BAR_KERNING_SPIN,
                                   IDC_BAR_LSB_SPIN,           IDC_BAR_RSB_SPIN,             IDC_BAR_WIDTH_SPIN,
                                   IDC_BAR_STRIKE_POS_SPIN,    IDC_BAR_STRIKE_THICK_SPIN};
// The tooltips: control and string id.
constexpr std::pair<int32_t, uint32_t> kTips[] = {
    {IDC_BAR_MASTER, kTipMaster},    {IDC_BAR_WIDTH, 56228},           {IDC_BAR_RSB, 56229},
    {IDC_BAR_LSB, 56230},            {IDC_BAR_KERNING, 56231},         {IDC_BAR_SAMPLE, 56232},
    {IDC_BAR_SIZE, 56233},           {IDC_BAR_PAIRS, 56234},           {IDC_BAR_UNDERLINE, 56235},
    {IDC_BAR_STRIKE, 56236},         {IDC_BAR_UNDERLINE_POS, 56237},   {IDC_BAR_UNDERLINE_THICK, 56238},
    {IDC_BAR_STRIKE_POS, 56239},     {IDC_BAR_STRIKE_THICK, 56240},    {IDC_BAR_OPTIONS, 56241},
};

// One integer after optional blanks (" %d"); false when there is none.
bool ScanInt(const std::string& text, int32_t* value) {
  int parsed = 0;
  // sscanf stops at the first character that is not part of a number, so "-12px" gives -12. "px"
  // or an empty text gives false and leaves *value as it was.
  if (std::sscanf(text.c_str(), " %d", &parsed) != 1) return false;
  *value = parsed;
  return true;
}

// A control's text as the user sees it now (the face's, not the last one
// the program set).
std::string FieldText(const CWnd* control) {
  if (control == nullptr) return std::string();
  // Reads at most 65535 characters plus the terminator; a longer text comes back cut.
  std::string text(65536, '\0');
  const int32_t n = ::GetWindowText(control->GetSafeHwnd(), text.data(), int32_t(text.size()));
  // GetWindowText answers the number of characters copied (0 for an empty field or a failure), so
  // the buffer is cut to just the text.
  text.resize(size_t(std::max(n, 0)));
  return text;
}

}  // namespace

DPREVIEW::DPREVIEW() : CDialog(kMetricsBarTemplate, nullptr) {}

// UseControl comes before Create because OnInitDialog, which runs inside Create, already fills
// sample_combo through FillSampleList.
BOOL DPREVIEW::CreateBar(CWnd* parent) {
  UseControl(IDC_BAR_SAMPLE, sample_combo);
  EnableToolTips(true);
  return Create(kMetricsBarTemplate, parent);
}

BOOL DPREVIEW::OnInitDialog() {
  // Kept raised for the whole setup, so filling the controls sends nothing to the frame. Returning
  // 0 at the end tells Windows not to put the focus on the first control.
  ++filling_;
  CDialog::OnInitDialog();
  for (const auto& [id, tip] : kTips)
    if (auto* control = Control<CHostControl>(id)) control->SetTooltip(std::string(GetStringText(tip)).c_str());
  for (int32_t id : kValueSpins)
    if (auto* spin = Control<CSpinButtonCtrl>(id)) spin->SetRange32(-10000, 10000);
  if (auto* spin = Control<CSpinButtonCtrl>(IDC_BAR_SAMPLE_SPIN)) {
    // A range to start with. FillSampleList replaces it with one taken from the entries, unless it
    // returns early on a read error.
    spin->SetRange32(0, 1);
    spin->SetPos32(0);
  }
  // The one-row height: the second row is hidden in the template; the full
  // height with one of its fields shown.
  row_height_ = GetLayoutSize().cy;
  Show(IDC_BAR_LSB, true);
  full_height_ = std::max(GetLayoutSize().cy, row_height_);
  Show(IDC_BAR_LSB, false);
  RECT r{};
  if (CWnd* master = GetDlgItem(IDC_BAR_MASTER)) master->GetWindowRect(&r);
  // The selector's width in screen pixels. If the control is missing, r stays zero and the shift
  // is 0.
  master_shift = std::max<int32_t>(r.right - r.left, 0);
  const OPTIONS& options = GlobalOptions();
  auto sampleFile = [](std::string folder) {
    // Adds the separator only when it is missing, so "/u" and "/u/" both give
    // "/u/data/preview.txt"; an empty folder gives the relative "data/preview.txt".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "data/preview.txt";
  };
  std::string path = sampleFile(options.ApplicationPathUser);
  // The user's own copy wins. The application's file is read only when the user has none.
  if (!FileExists(path.c_str())) path = sampleFile(options.ApplicationPathPC);
  FillSampleList(path);
  --filling_;
  return 0;
}

void DPREVIEW::Show(int32_t id, bool shown) {
  // SW_SHOWNOACTIVATE shows the control without taking the activation from the window the user is
  // working in.
  if (CWnd* control = GetDlgItem(id)) control->ShowWindow(shown ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void DPREVIEW::SetField(int32_t id, int32_t value, bool enabled) {
  CWnd* control = GetDlgItem(id);
  if (control == nullptr) return;
  const std::string text = std::to_string(value);
  // Writes only when the text differs. An unchanged field then keeps its caret and sends no extra
  // EN_CHANGE.
  if (FieldText(control) != text) control->SetWindowText(text.c_str());
  EnableWindow(control->GetSafeHwnd(), enabled);
}

void DPREVIEW::ShowValues() {
  if (!IsCreated()) return;
  // SetWindowText on an edit sends EN_CHANGE. Without this guard, OnCommand would read each value
  // back and apply it to the frame again.
  ++filling_;
  SetField(IDC_BAR_LSB, left_sidebearing, left_enabled != 0);
  SetField(IDC_BAR_RSB, right_sidebearing, right_enabled != 0);
  // Width, kerning and the line values are always enabled; only the sidebearings follow their
  // flags.
  SetField(IDC_BAR_WIDTH, advance_width, true);
  SetField(IDC_BAR_KERNING, kerning_value, true);
  SetField(IDC_BAR_PAIRS, pair_count, true);
  SetField(IDC_BAR_UNDERLINE_POS, underline_position, true);
  SetField(IDC_BAR_UNDERLINE_THICK, underline_thickness, true);
  SetField(IDC_BAR_STRIKE_POS, strikethrough_position, true);
  SetField(IDC_BAR_STRIKE_THICK, strikethrough_thickness, true);
  if (auto* check = Control<CButton>(IDC_BAR_UNDERLINE)) check->SetCheck(show_underline != 0);
  if (auto* check = Control<CButton>(IDC_BAR_STRIKE)) check->SetCheck(show_strikethrough != 0);
  if (auto* size = Control<CComboBox>(IDC_BAR_SIZE); size != nullptr && !size_text.empty() && FieldText(size) != size_text)
    size->SetWindowText(size_text.c_str());
  if (auto* combo = Control<CComboBox>(IDC_BAR_MASTER)) {
    // The list is rebuilt only when the count or an entry's text differs. With the same names, the
    // list is left alone and only the selection is set.
    bool same = combo->GetCount() == int32_t(masters.size());
    for (int32_t i = 0; same && i < combo->GetCount(); ++i) {
      std::string entry;
      combo->GetLBText(i, &entry);
      same = entry == masters[size_t(i)];
    }
    if (!same) {
      combo->ResetContent();
      for (const std::string& m : masters) combo->AddString(m.c_str());
    }
    if (combo->GetCurSel() != master_selected) combo->SetCurSel(master_selected);
  }
  // HideMasterSelector redraws the rows only when the hidden state changes, so ShowRows still runs
  // here to follow a change of mode or of expanded.
  HideMasterSelector(hide_master);
  ShowRows();
  --filling_;
}

void DPREVIEW::ShowRows() {
  if (!IsCreated()) return;
  // With no frame or view, the mode counts as TEXT_MODE, and in that mode every field of the
  // second row is hidden.
  const int32_t mode = frame != nullptr && frame->view != nullptr ? frame->view->mode : TEXT_MODE;
  const bool rows = expanded != 0;
  const bool item = has_item != 0;
  Show(IDC_BAR_MASTER_ICON, rows && !master_hidden && (mode == METRICS_MODE || mode == KERNING_MODE));
  Show(IDC_BAR_MASTER, rows && !master_hidden && (mode == METRICS_MODE || mode == KERNING_MODE));
  // The metrics and kerning fields also need has_item. The pair count and the line fields show
  // whenever their mode is active.
  for (int32_t id : kMetricsGroup) Show(id, rows && item && mode == METRICS_MODE);
  for (int32_t id : kKerningGroup) Show(id, rows && item && mode == KERNING_MODE);
  Show(IDC_BAR_PAIRS_LABEL, rows && mode == KERNING_MODE);
  Show(IDC_BAR_PAIRS, rows && mode == KERNING_MODE);
  for (int32_t id : kLineGroup) Show(id, rows && mode == PREVIEW_MODE);
}

int32_t DPREVIEW::BarHeight() const {
  if (!IsCreated()) return 0;
  if (!expanded) return row_height_;
  // The tallest second row shown so far (an empty one keeps that height).
  full_height_ = std::max(full_height_, GetLayoutSize().cy);
  return full_height_;
}

void DPREVIEW::HideMasterSelector(int32_t hide) {
  // Reduced to 0 or 1, so a request of 2 compares equal to a state of 1. The request is kept in
  // hide_master even before the bar exists, and ShowValues passes it on again later.
  hide = hide != 0;
  hide_master = hide;
  if (!IsCreated() || master_hidden == hide) return;
  // The row's layout closes the fields up behind the hidden selector (by
  // master_shift) and opens them again when it shows.
  master_hidden = hide;
  if (CWnd* combo = GetDlgItem(IDC_BAR_MASTER)) EnableWindow(combo->GetSafeHwnd(), !hide);
  ShowRows();
}

void DPREVIEW::FillSampleList(const std::string& path) {
  // A file that is not there gives an empty list; one that cannot be read
  // is said and leaves the list as it was; a line cut at the limit is kept
  // and said.
  std::string bytes;
  READ_ERROR error;
  std::vector<std::string> lines;
  // A file that cannot be opened counts as missing: lines stays empty and the list is cleared. Any
  // other read failure is reported and returns before the list is touched.
  if (ReadCappedFile(path.c_str(), bytes, kTextFileMostBytes, kReasonTextFileTooLarge, &error) != 0) {
    if (error.code != kReadErrorCannotOpen) {
      AfxMessageBox(ReadErrorText(path.c_str(), error).c_str(), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  } else {
    // May set error and still fill lines. That error is reported only after the list has been
    // filled.
    ReadSampleLines(bytes, &lines, &error);
  }
  ++filling_;
  sample_combo.ResetContent();
  for (const std::string& line : lines)
    if (sample_combo.AddString(Cp1252ToUtf8(line).c_str()) < 0) break;
  if (sample_combo.GetCount() > 0) sample_combo.SetCurSel(0);
  if (auto* spin = Control<CSpinButtonCtrl>(IDC_BAR_SAMPLE_SPIN)) {
    // The stepper's range follows the entries, so with 5 entries its positions run from 0 to 4.
    spin->SetRange32(0, sample_combo.GetCount() - 1);
    spin->SetPos32(0);
  }
  --filling_;
  if (error.IsSet() && error.code != kReadErrorCannotOpen)
    AfxMessageBox(ReadErrorText(path.c_str(), error).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

std::vector<std::string> DPREVIEW::SampleItems() const {
  std::vector<std::string> items;
  for (int32_t i = 0; i < sample_combo.GetCount(); ++i) {
    std::string entry;
    sample_combo.GetLBText(i, &entry);
    items.push_back(entry);
  }
  return items;
}

void DPREVIEW::OnSizeText(bool selected) {
  const auto* combo = Control<CComboBox>(IDC_BAR_SIZE);
  if (frame == nullptr || combo == nullptr) return;
  // A chosen entry is read from the list: the field may not hold it yet.
  std::string text = FieldText(combo);
  // During CBN_SELCHANGE the edit field still holds the old text, so the chosen entry is read from
  // the list.
  if (selected && combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), &text);
  const int32_t size = ParseBarSizeText(text);
  frame->SetPointSize(size);
  // The frame gets the parsed size unchanged, but the size shown is clamped: 4 shows as 8, 2000 as
  // 1000, and a negative size as -1.
  frame->ShowSize(size < 0 ? -1 : std::clamp(size, 8, 1000), 0);
}

void DPREVIEW::OnSampleText() {
  if (frame == nullptr) return;
  std::u16string text = Utf8ToUtf16(FieldText(&sample_combo));
  // Cut to kTextLimit - 1 UTF-16 units, which leaves room for the terminator.
  if (text.size() > size_t(FPREVIEW::kTextLimit) - 1) text.resize(size_t(FPREVIEW::kTextLimit) - 1);
  frame->SetTextW(text.c_str(), 0);
}

void DPREVIEW::OnSampleSelected() {
  if (frame == nullptr) return;
  const int32_t index = sample_combo.GetCurSel();
  if (index < 0) return;
  std::string entry;
  sample_combo.GetLBText(index, &entry);
  std::u16string text = Utf8ToUtf16(entry);
  if (text.size() > size_t(FPREVIEW::kTextLimit) - 1) text.resize(size_t(FPREVIEW::kTextLimit) - 1);
  frame->SetTextW(text.c_str(), 0);
  // Moves the stepper to the chosen index, so the stepper and the list agree.
  if (auto* spin = Control<CSpinButtonCtrl>(IDC_BAR_SAMPLE_SPIN)) spin->SetPos32(index);
}

std::string DPREVIEW::PreviewListText() const {
  // The text in the field comes first, followed by the other entries with exact copies of it left
  // out. For a field "abc" and a list x, abc, y, the result is abc, x, y joined by CRLF, each
  // entry escaped. An empty field adds nothing.
  const std::string current = FieldText(&sample_combo);
  std::string list = EscapeMetricsText(Utf8ToUtf16(current));
  for (const std::string& item : SampleItems()) {
    if (item == current) continue;
    if (!list.empty()) list += "\r\n";
    list += EscapeMetricsText(Utf8ToUtf16(item));
  }
  return list;
}

void DPREVIEW::OnPreviewOptions() {
  if (frame == nullptr || frame->view == nullptr) return;
  WPREVIEW* view = frame->view;
  CPreviewOptions dialog(this);
  dialog.second_line = Utf16ToCp1252(view->secondText);
  if (dialog.second_line.size() > 65536) dialog.second_line.resize(65536);
  dialog.contents = PreviewListText();
  if (dialog.DoModal() != IDOK) return;
  OPTIONS& options = GlobalOptions();
  // The stored option keeps at most 1023 characters and is also bounded by the array's size. The
  // view gets the full text, cut only to kTextLimit - 1 units.
  const std::string second = dialog.second_line.substr(0, 1023);
  std::snprintf(options.PreviewSecondLine, sizeof options.PreviewSecondLine, "%s", second.c_str());
  std::u16string wide = Cp1252ToUtf16(dialog.second_line);
  if (wide.size() > size_t(FPREVIEW::kTextLimit) - 1) wide.resize(size_t(FPREVIEW::kTextLimit) - 1);
  view->SetSecondLineText(wide.c_str());
  // The list goes into the user's own sample file and is read back.
  std::string folder = options.ApplicationPathUser;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += "data";
  std::error_code ec;
  // Errors go into ec and are not reported here; a folder that cannot be made shows up as a failed
  // save below.
  std::filesystem::create_directories(folder, ec);
  const std::string path = folder + "/preview.txt";
  // On a failed save, the list stays as it was. On success, the list is read back from the saved
  // file, so it shows exactly what was stored.
  if (SaveFileSafely(path.c_str(), dialog.contents) != 0) {
    char text[2048];
    // The format from the string table takes the path as its one %s. snprintf cuts the message at
    // 2048 bytes.
    std::snprintf(text, sizeof text, std::string(GetStringText(kTextListNotSaved)).c_str(),
                  PathToScreenText(path).c_str());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  } else {
    FillSampleList(path);
  }
  // After the frame is told, the view rebuilds its sequence, lays out again, updates its scroll
  // bars and repaints, in that order, so the new second line and list are used.
  frame->SendMessage(QVMETRICS_UPDATE, 0x20, 0);
  view->RebuildSequence();
  view->Relayout();
  view->UpdateScrollBars(1, 0);
  view->Invalidate(0);
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVFRAME_NOTIFY, 2015, 0);
}

BOOL DPREVIEW::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int32_t id = LOWORD(wparam);
  const int32_t code = HIWORD(wparam);
  // While the program is filling controls, or before a frame is attached, every notification goes
  // to CDialog unchanged.
  if (filling_ || frame == nullptr) return CDialog::OnCommand(wparam, lparam);
  if (id == IDC_BAR_SIZE && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
    OnSizeText(code == CBN_SELCHANGE);
    return 1;
  }
  if (id == IDC_BAR_SAMPLE && code == CBN_EDITCHANGE) {
    OnSampleText();
    return 1;
  }
  if (id == IDC_BAR_SAMPLE && code == CBN_SELCHANGE) {
    OnSampleSelected();
    return 1;
  }
  if (id == IDC_BAR_MASTER && code == CBN_SELCHANGE) {
    if (auto* combo = Control<CComboBox>(IDC_BAR_MASTER); combo != nullptr && combo->GetCurSel() >= 0)
      frame->SetMaster(combo->GetCurSel(), 1);
    return 1;
  }
  // A change in a sidebearing or width field goes to ApplyBarMetrics, and a change in the kerning
  // field to ApplyBarKerning.
  if (code == EN_CHANGE && (id == IDC_BAR_LSB || id == IDC_BAR_RSB || id == IDC_BAR_WIDTH || id == IDC_BAR_KERNING)) {
    // Text that holds no integer is ignored until it becomes one.
    int32_t value = 0;
    const CWnd* edit = GetDlgItem(id);
    if (edit == nullptr || !ScanInt(FieldText(edit), &value)) return 1;
    switch (id) {
      case IDC_BAR_LSB: left_sidebearing = value; break;
      case IDC_BAR_RSB: right_sidebearing = value; break;
      case IDC_BAR_WIDTH: advance_width = value; break;
      default: kerning_value = value; break;
    }
    if (id == IDC_BAR_KERNING)
      frame->ApplyBarKerning();
    else
      frame->ApplyBarMetrics();
    return 1;
  }
  if (code == EN_CHANGE && (id == IDC_BAR_UNDERLINE_POS || id == IDC_BAR_UNDERLINE_THICK || id == IDC_BAR_STRIKE_POS ||
                            id == IDC_BAR_STRIKE_THICK)) {
    int32_t* member = id == IDC_BAR_UNDERLINE_POS     ? &underline_position
                      : id == IDC_BAR_UNDERLINE_THICK ? &underline_thickness
                      : id == IDC_BAR_STRIKE_POS      ? &strikethrough_position
                                                      : &strikethrough_thickness;
    int32_t value = 0;
    const CWnd* edit = GetDlgItem(id);
    // Unlike the fields above, ApplyLineMetrics runs even when the text holds no integer; the
    // member then keeps its last value.
    if (edit != nullptr && ScanInt(FieldText(edit), &value)) *member = value;
    frame->ApplyLineMetrics();
    return 1;
  }
  if (code == BN_CLICKED && id == IDC_BAR_OPTIONS) {
    OnPreviewOptions();
    return 1;
  }
  if (code == BN_CLICKED && (id == IDC_BAR_UNDERLINE || id == IDC_BAR_STRIKE)) {
    const auto* check = Control<CButton>(id);
    // Reduced to 0 or 1 from the box's check state.
    const int32_t on = check != nullptr && check->GetCheck() != 0;
    if (id == IDC_BAR_UNDERLINE)
      frame->SetUnderline(on);
    else
      frame->SetStrikethrough(on);
    return 1;
  }
  return CDialog::OnCommand(wparam, lparam);
}

LRESULT DPREVIEW::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The sample stepper selects its entry in the list.
  if (message == WM_VSCROLL && !filling_ && frame != nullptr) {
    auto* spin = Control<CSpinButtonCtrl>(IDC_BAR_SAMPLE_SPIN);
    if (spin != nullptr && reinterpret_cast<HWND>(lparam) == spin->GetSafeHwnd() &&
        LOWORD(wparam) == SB_THUMBPOSITION) {
      const int32_t count = sample_combo.GetCount();
      if (count > 0) {
        // Clamped to the entries, so position 7 with 5 entries selects entry 4. With an empty
        // list, the message is still treated as handled.
        const int32_t index = std::clamp(spin->GetPos32(), 0, count - 1);
        sample_combo.SetCurSel(index);
        OnSampleSelected();
      }
      return 0;
    }
  }
  return CDialog::WindowProc(message, wparam, lparam);
}
