/*
 * Runs the class kerning assistant: two check-box lists of the font's kerning classes (first and
 * second side), a preview strip, class text editing, class file import and export, an overlap
 * check, compression and kern feature building. FillLists loads records, one CLASS_KERNING_FLAGS
 * per class index holding side ticks, key glyph and marks, and both lists keep a class index as
 * item data that points into it. Row changes update records, and StoreClassFlags writes the ticks
 * back to the font on OK, compress or feature update. updateLock is set while the code changes
 * list state itself, so RowChanged ignores those notifications. Mark bit 1 tints rows that pair
 * with the other side's current class, and bit 2 shows an overlap.
 */
#include "views/metrics/kerning_assistance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "files/class_file.h"
#include "files/metrics_data.h"
#include "files/read_error_text.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/class_equivalence.h"
#include "model/font/class_kerning.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/layout/kern_feature.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_object.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/controls.h"
#include "platform/host/cursors.h"
#include "platform/host/custom_draw.h"
#include "platform/host/ddx.h"
#include "platform/host/message_box.h"
#include "render/canvas.h"
#include "render/glyph_fill.h"
#include "render/glyph_rasterizer.h"
#include "ui/class_glyphs_dlg.h"
#include "ui/last_folders.h"
#include "ui/msg_dialogs.h"
#include "ui/res_string.h"
#include "views/metrics/class_file_prompt.h"

namespace {

constexpr UINT kTextFirstColumn = 56466;   // "1st Classes"
constexpr UINT kTextSecondColumn = 56467;  // "2nd Classes"
constexpr UINT kTextNoPair = 56145;
constexpr UINT kTextKerning = 56146;       // "Kerning: %d"
constexpr UINT kTextClose = 56773;
constexpr UINT kTextOpenFilter = 56103;
constexpr UINT kTextSaveFilter = 56104;
constexpr UINT kTextOverlapError = 56151;  // "ERROR: %s"
constexpr UINT kTextNoErrors = 56152;
constexpr UINT kTextLeftOverlap = 64854;   // "Glyph %s is referenced in two or more left classes. "
constexpr UINT kTextRightOverlap = 64855;  // "Glyph %s is referenced in two or more right classes."
constexpr UINT kTextKernReplace = 64856;
constexpr UINT kTextKernReplaceQuestion = 64857;
constexpr UINT kTextOk = 56006;
constexpr UINT kTextCancel = 64858;
constexpr UINT kCompressTemplate = 27446;
constexpr UINT kApplyImage = 479;
constexpr UINT kNewImage = 483;
constexpr const char* kFolderKey = "KerningAssistance";
// GetKerningInView results are compared with this to tell "no pair" apart from a real amount: the
// preview then kerns by 0 and the label shows the no-pair text.
constexpr int32_t kNoKerning = 22222;
constexpr uint32_t kOutlineLayer = 0x100;
constexpr WPARAM kSetStateShowClass = 22;
constexpr WPARAM kNotifyCompressed = 2036;
constexpr COLORREF kKeyColor = RGB(255, 0, 0);

// Halves go toward minus infinity: 2.5 gives ceil(2.0) = 2, 2.6 gives 3, and -2.5 gives ceil(-3.0)
// = -3.
int32_t RoundHalfDown(double v) { return int32_t(std::ceil(v - 0.5)); }

// The name is read into a zeroed buffer of capacity bytes and ends at its first NUL; a null text
// is handled as an empty one.
std::string ClassNameOf(const char* text, int32_t capacity = 512) {
  std::vector<char> name(size_t(capacity), 0);
  FONT::GetClassName(name.data(), capacity, text != nullptr ? text : "");
  return name.data();
}

// An empty result means no key glyph, either because text is null or because GetClassKeyGlyph
// returned 0; callers test for empty.
std::string KeyNameOf(const char* text) {
  char key[256] = {};
  if (text == nullptr || FONT::GetClassKeyGlyph(key, sizeof key, text) == 0) return {};
  return key;
}

// A font without a design space counts as one master, so master indices clamp to 0.
int32_t Masters(const FONT& font) { return font.design_space != nullptr ? font.design_space->master_count : 1; }

// The message is sent only when a main window exists; otherwise it is dropped.
void TellFrame(UINT message, WPARAM wparam, LPARAM lparam) {
  if (HWND main = GetMainWindow()) ::SendMessage(main, message, wparam, lparam);
}

void ShowError(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONSTOP); }

// CompareClasses of one side: ticked first; the same key glyph by name;
// a missing key glyph last; else shorter key glyph names first, then bytes.
int32_t CompareSide(const FONT& font, const CLASS_KERNING_FLAGS& a, const CLASS_KERNING_FLAGS& b, int32_t ai,
                    int32_t bi, bool first) {
  const int32_t fa = first ? a.left : a.right, fb = first ? b.left : b.right;
  // Rows ticked on the side being sorted come before unticked ones.
  if ((fa != 0) != (fb != 0)) return fa != 0 ? -1 : 1;
  // Equal key glyphs, including two -1s, fall back to class names read with a 64-byte limit.
  if (a.keyGlyph == b.keyGlyph) {
    const std::string na = ClassNameOf(font.classes.data[ai], 64), nb = ClassNameOf(font.classes.data[bi], 64);
    return na < nb ? -1 : na > nb ? 1 : 0;
  }
  const GLYPH* ga = font.GetGlyph(a.keyGlyph);
  const GLYPH* gb = font.GetGlyph(b.keyGlyph);
  // A class whose key glyph is missing from the font sorts after one whose key glyph exists.
  if ((ga == nullptr) != (gb == nullptr)) return ga == nullptr ? 1 : -1;
  if (ga == nullptr) return 0;
  const std::string ka = ga->name != nullptr ? ga->name : "";
  const std::string kb = gb->name != nullptr ? gb->name : "";
  // Length wins before bytes, so "Z" sorts before "AE", and "A" before "AE".
  if (ka.size() != kb.size()) return ka.size() < kb.size() ? -1 : 1;
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

// SortList keeps this on its stack and passes its address through the SortItems data word, so it
// is valid only for the duration of that call.
struct SortContext {
  const FONT* font;
  const EXARRAY<CLASS_KERNING_FLAGS>* records;
  bool first;
};

// a and b are row item data, which are class indices; an index outside records compares equal and
// leaves those rows in place.
int32_t CompareRows(uintptr_t a, uintptr_t b, uintptr_t data) {
  const auto* c = reinterpret_cast<const SortContext*>(data);
  const int32_t ai = int32_t(a), bi = int32_t(b);
  if (ai < 0 || bi < 0 || ai >= c->records->count || bi >= c->records->count) return 0;
  return CompareSide(*c->font, c->records->data[ai], c->records->data[bi], ai, bi, c->first);
}

// Only the path's characters are lowercased, so ending must already be lowercase; ".KEQ" matches
// ".keq".
bool EndsWithCaseless(const std::string& path, const char* ending) {
  const size_t n = std::strlen(ending);
  if (path.size() < n) return false;
  for (size_t i = 0; i < n; i++)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != ending[i]) return false;
  return true;
}

}  // namespace

void CKerningAssistance::SetItemText(int32_t id, const char* text) {
  // Before the dialog window exists, this does nothing.
  if (CWnd* item = GetSafeHwnd() != nullptr ? GetDlgItem(id) : nullptr) item->SetWindowText(text);
}

// The overlap bit (2) takes precedence over the pair bit (1); CLR_DEFAULT tells the caller to keep
// the list's own background.
COLORREF ClassRowBackground(uint16_t marks) {
  if (marks & 2) return RGB(255, 128, 128);
  if (marks & 1) return GetSysColor(COLOR_INFOBK);
  return CLR_DEFAULT;
}

bool CClassKerningListCtrl::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message == WM_NOTIFY && records != nullptr) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lparam);
    // At prepaint the list is asked for per-item notifications; at item prepaint the row's class
    // index (lItemlParam) picks its record, and the side's mark sets the background. With no
    // records, the default handling runs.
    if (draw->nmcd.hdr.code == UINT(NM_CUSTOMDRAW)) {
      if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return true;
      }
      if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        const int32_t cls = int32_t(draw->nmcd.lItemlParam);
        if (cls >= 0 && cls < records->count) {
          const CLASS_KERNING_FLAGS& r = records->data[cls];
          const COLORREF back = ClassRowBackground(firstSide ? r.leftMark : r.rightMark);
          if (back != CLR_DEFAULT) draw->clrTextBk = back;
        }
        *result = CDRF_DODEFAULT;
        return true;
      }
    }
  }
  return CListCtrl::OnChildNotify(message, wparam, lparam, result);
}

// ---- CKerningClassPreview ----

BEGIN_MESSAGE_MAP(CKerningClassPreview, CDragStrip)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CKerningClassPreview::OnPaint() {
  PAINTSTRUCT ps;
  BeginPaint(GetSafeHwnd(), &ps);
  {
    // All drawing goes to a buffer that EndBuffer presents, so the strip does not flicker while it
    // is repainted.
    CANVAS canvas(CANVAS_PAINT{ps.hdc, ps.fErase, ps.rcPaint});
    canvas.BeginBuffer();
    RECT client;
    GetClientRect(&client);
    // The one-pixel inset leaves room for the frame drawn around the whole client area at the end.
    const RECT clip{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    FONT* font = owner_ != nullptr ? owner_->font : nullptr;
    // Both are -1 without a font, or when a side has no valid current row, and then the strip is
    // gray.
    const int32_t firstCls = font != nullptr ? owner_->RowClass(owner_->first_, owner_->firstRow) : -1;
    const int32_t secondCls = font != nullptr ? owner_->RowClass(owner_->second_, owner_->secondRow) : -1;
    GLYPH* key1 = nullptr;
    GLYPH* key2 = nullptr;
    EXARRAY<int32_t> members1, members2;
    int32_t keyAt1 = -1, keyAt2 = -1;
    if (firstCls >= 0 && secondCls >= 0) {
      // GetClassMembers returns the key glyph's position within members, or a negative value when
      // there is none.
      keyAt1 = font->GetClassMembers(&members1, font->classes.data[firstCls]);
      keyAt2 = font->GetClassMembers(&members2, font->classes.data[secondCls]);
      if (keyAt1 >= 0) key1 = font->GetGlyph(members1.data[keyAt1]);
      if (keyAt2 >= 0) key2 = font->GetGlyph(members2.data[keyAt2]);
    }
    std::vector<int32_t> separators;
    // Without both key glyphs nothing is drawn, and extent 0 leaves nothing to scroll.
    if (key1 == nullptr || key2 == nullptr) {
      canvas.FillLightGray(clip);
      extent = 0;
    } else {
      canvas.FillWhite(clip);
      // The master is clamped so a stale index cannot reach past the font's masters.
      const int32_t m = std::clamp(owner_->master, 0, Masters(*font) - 1);
      WEIGHTVECTOR weights;
      SCALEMAP map;
      VIEWPORT view(m, &weights, kOutlineLayer, &map, 0, 0);
      const double slant = std::tan(font->info.slant_angle * M_PI / 180.0);
      const LONGRECT area(clip.left, clip.top + 10, clip.right, clip.bottom);
      const int32_t em = font->info.upm != 0 ? font->info.upm : 1000;
      // The scale map is fitted once from the first key glyph and the strip area, and every glyph
      // in the strip uses it, so widths and kerning share one scale.
      key1->FitToRect(&view, map, 100.0, area, font->glyphs, 0, em);
      const bool rtl = rightToLeft;
      auto widthOf = [&](const GLYPH* g) {
        SHORTPOINT advance;
        // The advance at master m, scaled by scaleX and rounded half down, is the glyph's slot
        // width in pixels.
        return RoundHalfDown(g->GetAdvance(advance, m, nullptr).x * map.scaleX);
      };
      auto draw = [&](GLYPH* g, int32_t x, bool key) {
        map.originX = x;
        // Glyphs whose slot misses the update region are not rendered.
        const int32_t w = widthOf(g);
        // A slot that lies more than 20 pixels outside the update region on either side is
        // skipped.
        if (x + w + 20 < ps.rcPaint.left || x - 20 > ps.rcPaint.right) return;
        GLYPH_RASTERIZER ref(g);
        PaintGlyphAntialiased(ref, view, canvas, key ? kKeyColor : 0, font->glyphs, slant, 100);
      };
      int32_t k = key1->GetKerningInView(&view, members2.data[keyAt2]);
      // A missing pair kerns by 0, so the two key glyphs are simply set side by side.
      if (k == kNoKerning) k = 0;
      // Left to right starts 6 pixels from the left edge; right to left starts from the right
      // edge. scroll shifts both.
      const int32_t start = rtl ? clip.right + scroll - 6 : scroll + 6;
      int32_t x = start;
      // For example, left to right with x = 6, width 50 and after = -8, the glyph is drawn at 6
      // and the next one starts at 48. Right to left, the glyph is drawn at x - w and x moves
      // left.
      auto place = [&](GLYPH* g, int32_t after, bool key) {
        const int32_t w = widthOf(g);
        if (rtl) {
          draw(g, x - w, key);
          x -= w + after;
        } else {
          draw(g, x, key);
          x += w + after;
        }
      };
      place(key1, k, true);
      // The key pair comes first, followed by a 10-pixel gap before the member pairs.
      place(key2, 10, true);
      const CLASS_KERNING_FLAGS* r = owner_->records.data;
      // Member pairs are kerned only when the first class is ticked on the left and the second on
      // the right; otherwise they get 0.
      const int32_t e = (r[firstCls].left != 0 && r[secondCls].right != 0) ? k : 0;
      // Each step pairs the next non-key member of each class, and the shorter class repeats its
      // last member. With 3 first members and 1 second member, both keys at 0, the strip shows
      // (m1[1], m2[0]) and (m1[2], m2[0]) and then breaks at step 2.
      const int32_t n = std::max(members1.count, members2.count);
      int32_t i = 0, j = 0;
      for (int32_t step = 0; step < n; step++) {
        if (i == keyAt1) i++;
        if (j == keyAt2) j++;
        if (i >= members1.count && j >= members2.count) break;
        const int32_t a = members1.data[std::min(i, members1.count - 1)];
        const int32_t b = members2.data[std::min(j, members2.count - 1)];
        // Each member pair is preceded by a separator and padded by 10 pixels on both sides.
        separators.push_back(x);
        x += rtl ? -10 : 10;
        // A member equal to the key glyph, as when the shorter class repeats its key, is drawn in
        // the key color.
        if (GLYPH* g = font->GetGlyph(a)) place(g, e, a == members1.data[keyAt1]);
        if (GLYPH* g = font->GetGlyph(b)) place(g, 0, b == members2.data[keyAt2]);
        x += rtl ? -10 : 10;
        i++;
        j++;
      }
      const int32_t visible = clip.right - clip.left;
      // How far the drawn pairs run past the visible width; this is negative when everything fits.
      extent = rtl ? (start - x) - visible : (x - start) - visible;
    }
    // The glyph pixels are stored before the separators are drawn, so the PATINVERT lines invert
    // whatever the glyphs left beneath them.
    if (canvas.pixels) {
      canvas.StorePixels();
      canvas.FreePixels();
    }
    if (!separators.empty()) {
      canvas.SetColors(RGB(80, 80, 80), RGB(0, 0, 0));
      for (int32_t at : separators) canvas.PatVLine(clip.top + 13, clip.bottom - 3, at, PATINVERT);
    }
    canvas.Frame3DDownFlat(client);
    canvas.EndBuffer();
  }
  EndPaint(GetSafeHwnd(), &ps);
}

// ---- CKerningAssistance ----

BEGIN_MESSAGE_MAP(CKerningAssistance, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, CKerningAssistance::kFirstList, CKerningAssistance::OnItemChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, CKerningAssistance::kSecondList, CKerningAssistance::OnItemChanged)
  ON_CBN_SELCHANGE(CKerningAssistance::kMaster, CKerningAssistance::OnMasterChange)
  ON_BN_CLICKED(CKerningAssistance::kApplyText, CKerningAssistance::OnApplyText)
  ON_BN_CLICKED(CKerningAssistance::kNewClass, CKerningAssistance::OnNewClass)
  ON_BN_CLICKED(CKerningAssistance::kExpand, CKerningAssistance::OnExpand)
  ON_BN_CLICKED(CKerningAssistance::kCompress, CKerningAssistance::OnCompress)
  ON_BN_CLICKED(CKerningAssistance::kUpdateFeature, CKerningAssistance::OnUpdateFeature)
  ON_COMMAND(CKerningAssistance::kCmdOpen, CKerningAssistance::OnOpen)
  ON_COMMAND(CKerningAssistance::kCmdSave, CKerningAssistance::OnSave)
  ON_COMMAND_RANGE(CKerningAssistance::kCmdCheckFirst, CKerningAssistance::kCmdUncheckSecond,
                   CKerningAssistance::OnCheckAll)
  ON_COMMAND(CKerningAssistance::kCmdOverlap, CKerningAssistance::OnOverlap)
  ON_COMMAND(CKerningAssistance::kCmdRightToLeft, CKerningAssistance::OnRightToLeft)
  ON_UPDATE_COMMAND_UI(CKerningAssistance::kCmdOpen, CKerningAssistance::OnUpdateOpen)
  ON_UPDATE_COMMAND_UI(CKerningAssistance::kCmdSave, CKerningAssistance::OnUpdateSave)
  ON_UPDATE_COMMAND_UI_RANGE(CKerningAssistance::kCmdCheckFirst, CKerningAssistance::kCmdUncheckSecond,
                             CKerningAssistance::OnUpdateCheck)
  ON_UPDATE_COMMAND_UI(CKerningAssistance::kCmdOverlap, CKerningAssistance::OnUpdateOverlap)
  ON_UPDATE_COMMAND_UI(CKerningAssistance::kCmdRightToLeft, CKerningAssistance::OnUpdateRightToLeft)
END_MESSAGE_MAP()

CKerningAssistance::CKerningAssistance(CWnd* parent) : CDialog(kTemplate, parent), preview_(this) {
  // Both lists share the dialog's records; firstSide false makes the second list color rows by
  // rightMark.
  UseControl(kFirstList, first_);
  UseControl(kSecondList, second_);
  UseControl(kApplyText, apply_);
  UseControl(kNewClass, new_);
  first_.records = &records;
  second_.records = &records;
  second_.firstSide = false;
}

void CKerningAssistance::DoDataExchange(CDataExchange* dx) {
  // Only the class text is exchanged through DDX; the kerning label is written on load only,
  // because it is never read back.
  DDX_Text(dx, kClassText, classText);
  if (!dx->m_bSaveAndValidate) SetItemText(kKerningLabel, kerningText.c_str());
}

BOOL CKerningAssistance::OnInitDialog() {
  CDialog::OnInitDialog();
  if (toolBar_.CreateIn(0, RECT{1, 1, 1, 1}, this, 123)) {
    toolBar_.LoadById(kToolBar);
    toolBar_.SetOwner(this);
  }
  RECT r;
  first_.GetClientRect(&r);
  // The column spans the list's client width less 16 pixels, and at least 40.
  first_.InsertColumn(0, GetResString(kTextFirstColumn).c_str(), std::max<int32_t>(r.right - r.left - 16, 40));
  second_.GetClientRect(&r);
  second_.InsertColumn(0, GetResString(kTextSecondColumn).c_str(), std::max<int32_t>(r.right - r.left - 16, 40));
  const uint32_t styles = LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES;
  first_.SetExtendedStyle(styles);
  second_.SetExtendedStyle(styles);
  // The master label and list appear only for a font with more than one master.
  const bool masters = font != nullptr && Masters(*font) > 1;
  if (CWnd* label = GetDlgItem(kMasterLabel)) label->ShowWindow(masters ? SW_SHOW : SW_HIDE);
  if (auto* list = Control<CComboBox>(kMaster)) {
    list->ShowWindow(masters ? SW_SHOW : SW_HIDE);
    if (masters) {
      for (int32_t i = 0; i < font->design_space->master_count; i++)
        list->AddString(font->design_space->masters[i].name);
      // The stored master is clamped to the font's masters before it is shown.
      list->SetCurSel(std::clamp(master, 0, font->design_space->master_count - 1));
    }
  }
  // For a single-master font, master is forced to 0, so the preview and label always use master 0.
  if (!masters) master = 0;
  RECT none{0, 0, 0, 0};
  // The preview is created at zero size and then placed over the kStripFrame control.
  if (preview_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, CKerningClassPreview::kId))
    PlaceWindowOver(kStripFrame, preview_, 200, 60);
  apply_.SetImage(kApplyImage);
  new_.SetImage(kNewImage);
  FillLists();
  return TRUE;
}

std::string CKerningAssistance::Label(int32_t cls) const {
  const char* text = font->classes.data[cls];
  return ClassNameOf(text) + ", " + KeyNameOf(text);
}

int32_t CKerningAssistance::RowClass(const CListCtrl& list, int32_t row) const {
  // The result is a class index only when it is valid for both the font's classes and records;
  // otherwise it is -1.
  if (font == nullptr || row < 0 || row >= list.GetItemCount()) return -1;
  const int32_t cls = int32_t(list.GetItemData(row));
  return cls >= 0 && cls < font->classes.count && cls < records.count ? cls : -1;
}

int32_t CKerningAssistance::TickedRows(const CListCtrl& list) const {
  int32_t ticked = 0;
  for (int32_t i = 0; i < list.GetItemCount(); i++)
    if (list.GetItemState(i, LVIS_STATEIMAGEMASK) != 0x1000) ticked++;
  return ticked;
}

int32_t CKerningAssistance::FindRow(const CListCtrl& list, int32_t cls) const {
  // Sorting reorders rows, so a class is found by searching the item data.
  for (int32_t i = 0; i < list.GetItemCount(); i++)
    if (int32_t(list.GetItemData(i)) == cls) return i;
  return -1;
}

void CKerningAssistance::RepaintStrip() {
  if (preview_.IsCreated()) preview_.Invalidate(TRUE);
}

void CKerningAssistance::ShowClassText(int32_t cls) {
  // A missing class or class text shows an empty box.
  classText = (font != nullptr && cls >= 0 && font->classes.data[cls] != nullptr) ? font->classes.data[cls] : "";
  SetItemText(kClassText, classText.c_str());
}

void CKerningAssistance::FillLists() {
  if (font == nullptr) {
    updateLock = 0;
    return;
  }
  // The records are reloaded from the font, and key glyphs and marks are reset; only the loop
  // below sets key glyphs again.
  font->GetClassFlags(&records);
  for (int32_t i = 0; i < records.count; i++) {
    records.data[i].keyGlyph = -1;
    records.data[i].leftMark = records.data[i].rightMark = 0;
  }
  // The lock keeps the inserts and SetCheck calls from reaching RowChanged and overwriting the
  // records.
  updateLock = 1;
  firstRow = secondRow = -1;
  first_.DeleteAllItems();
  second_.DeleteAllItems();
  for (int32_t cls = 0; cls < font->classes.count && cls < records.count; cls++) {
    const char* text = font->classes.data[cls];
    // Only classes whose text starts with '_' and names a key glyph present in the font get rows;
    // the rest keep keyGlyph -1.
    if (text == nullptr || text[0] != '_') continue;
    int32_t key = -1;
    const std::string keyName = KeyNameOf(text);
    if (keyName.empty() || !font->FindGlyph(keyName.c_str(), &key) || key < 0) continue;
    records.data[cls].keyGlyph = key;
    const std::string label = Label(cls);
    // Each class goes into both lists with the same label, and its left and right flags set the
    // two ticks.
    for (bool first : {true, false}) {
      CListCtrl& list = ListOf(first);
      const int32_t row = list.InsertItem(list.GetItemCount(), label.c_str());
      list.SetItemData(row, uintptr_t(cls));
      list.SetCheck(row, first ? records.data[cls].left : records.data[cls].right);
      // The preselected class becomes the current row on both sides.
      if (cls == preselected) RowOf(first) = row;
    }
  }
  for (bool first : {true, false}) {
    CListCtrl& list = ListOf(first);
    // The selection is set before sorting, because SortList reads the current row back from the
    // selection after rows move.
    if (RowOf(first) >= 0) list.SetItemState(RowOf(first), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  SortList(true);
  SortList(false);
  for (bool first : {true, false}) {
    CListCtrl& list = ListOf(first);
    // With no preselected class, the first row after sorting becomes current.
    if (list.GetItemCount() > 0 && RowOf(first) < 0) {
      RowOf(first) = 0;
      list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
  // The class text shows the first side's current class.
  if (firstRow >= 0) classText = font->classes.data[RowClass(first_, firstRow)];
  updateLock = 0;
  if (GetSafeHwnd() != nullptr) UpdateData(FALSE);
  RepaintStrip();
  UpdateKerningText();
  // The marks depend on both current rows, so they are set last.
  MarkSecondClasses();
  MarkFirstClasses();
}

void CKerningAssistance::MakeCurrent(bool first, int32_t row) {
  CListCtrl& list = ListOf(first);
  int32_t& current = RowOf(first);
  const int32_t lock = updateLock;
  // The lock keeps this selection change from re-entering RowChanged; the earlier lock value is
  // restored, so calls may nest.
  updateLock = 1;
  list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (current >= 0 && current != row) list.SetItemState(current, 0, LVIS_SELECTED | LVIS_FOCUSED);
  updateLock = lock;
  current = row;
}

void CKerningAssistance::RowChanged(bool first, const NMLISTVIEW& change) {
  // Notifications caused by the code's own list changes are ignored here.
  if (updateLock != 0 || font == nullptr) return;
  CListCtrl& list = ListOf(first);
  const int32_t row = change.iItem;
  const int32_t before = RowOf(first);
  if (row >= 0 && row < list.GetItemCount()) {
    const int32_t cls = RowClass(list, row);
    // Only the 0x2000 state image counts as ticked here.
    const int32_t ticked = list.GetItemState(row, LVIS_STATEIMAGEMASK) == 0x2000 ? 1 : 0;
    if (cls >= 0) (first ? records.data[cls].left : records.data[cls].right) = ticked;
    // A selection change makes the row current; any other change, such as a tick, makes a ticked
    // row current when it was not.
    if (((change.uOldState ^ change.uNewState) & LVIS_SELECTED) != 0) {
      if (change.uNewState & LVIS_SELECTED) RowOf(first) = row;
    } else if (ticked && row != RowOf(first)) {
      MakeCurrent(first, row);
    }
  }
  // The opposite list's marks depend on this side's current key glyph, so they are recomputed, and
  // the strip scrolls back to its start.
  if (RowOf(first) != before) {
    preview_.scroll = 0;
    if (first) MarkSecondClasses();
    else MarkFirstClasses();
    ShowClassText(RowClass(list, RowOf(first)));
  }
  // focusSide decides which side's class ApplyClassText edits.
  focusSide = first ? Side::First : Side::Second;
  RepaintStrip();
  UpdateKerningText();
}

void CKerningAssistance::OnItemChanged(NMHDR* header, LRESULT* result) {
  // The sending list's id picks the side.
  RowChanged(header->idFrom == UINT_PTR(kFirstList), *reinterpret_cast<NMLISTVIEW*>(header));
  *result = 0;
}

void CKerningAssistance::SelectFirstClass(int32_t cls) {
  const int32_t row = FindRow(first_, cls);
  // Nothing changes when the class has no row or is already current, but the current row is still
  // scrolled into view.
  if (row >= 0 && row != firstRow) {
    MakeCurrent(true, row);
    preview_.scroll = 0;
    MarkSecondClasses();
    ShowClassText(cls);
    RepaintStrip();
    UpdateKerningText();
  }
  if (firstRow >= 0) first_.EnsureVisible(firstRow, FALSE);
}

void CKerningAssistance::SelectSecondClass(int32_t cls) {
  const int32_t row = FindRow(second_, cls);
  // Mirrors SelectFirstClass for the second list, refreshing the first side's marks.
  if (row >= 0 && row != secondRow) {
    MakeCurrent(false, row);
    preview_.scroll = 0;
    MarkFirstClasses();
    ShowClassText(cls);
    RepaintStrip();
    UpdateKerningText();
  }
  if (secondRow >= 0) second_.EnsureVisible(secondRow, FALSE);
}

void CKerningAssistance::MarkFirstClasses() {
  if (font == nullptr) return;
  // Only bit 1 is cleared, so overlap marks (bit 2) survive.
  for (int32_t i = 0; i < records.count; i++) records.data[i].leftMark &= uint16_t(~1u);
  const int32_t cls = RowClass(second_, secondRow);
  if (cls >= 0) {
    const int32_t k = records.data[cls].keyGlyph;
    for (int32_t i = 0; i < records.count; i++) {
      const GLYPH* g = font->GetGlyph(records.data[i].keyGlyph);
      // A first-side class is marked when its key glyph has a pair with the second side's current
      // key glyph.
      if (g != nullptr && k >= 0 && g->FindKerningPair(k) >= 0) records.data[i].leftMark |= 1;
    }
  }
  if (first_.IsCreated()) first_.Invalidate(TRUE);
}

void CKerningAssistance::MarkSecondClasses() {
  if (font == nullptr) return;
  // Only bit 1 is cleared, so overlap marks (bit 2) survive.
  for (int32_t i = 0; i < records.count; i++) records.data[i].rightMark &= uint16_t(~1u);
  const int32_t cls = RowClass(first_, firstRow);
  const GLYPH* key = cls >= 0 ? font->GetGlyph(records.data[cls].keyGlyph) : nullptr;
  if (key != nullptr) {
    // A second-side class is marked when its key glyph is the right glyph of any pair of the first
    // side's current key glyph; this costs pairs times records.
    for (int32_t p = 0; p < key->kernPairs.count; p++)
      for (int32_t i = 0; i < records.count; i++)
        if (records.data[i].keyGlyph >= 0 && records.data[i].keyGlyph == key->kernPairs.data[p])
          records.data[i].rightMark |= 1;
  }
  if (second_.IsCreated()) second_.Invalidate(TRUE);
}

void CKerningAssistance::UpdateKerningText() {
  kerningText.clear();
  // RowClass gives -1 without a font, so the font is only read when both rows are valid.
  const int32_t a = RowClass(first_, firstRow), b = RowClass(second_, secondRow);
  const GLYPH* left = a >= 0 ? font->GetGlyph(records.data[a].keyGlyph) : nullptr;
  if (left != nullptr && b >= 0) {
    WEIGHTVECTOR weights;
    // The view uses the chosen master and no scale map, so the amount is in font units.
    VIEWPORT view(master, &weights, 0, nullptr, 0, 0);
    const int32_t k = left->GetKerningInView(&view, records.data[b].keyGlyph);
    if (k == kNoKerning) {
      kerningText = GetResString(kTextNoPair);
    } else {
      kerningText = GetResString(kTextKerning);
      const size_t at = kerningText.find("%d");
      // The first "%d" is replaced by the amount, so a kerning of -40 reads as "Kerning: -40".
      if (at != std::string::npos) kerningText.replace(at, 2, std::to_string(k));
    }
  }
  if (GetSafeHwnd() != nullptr) SetItemText(kKerningLabel, kerningText.c_str());
}

void CKerningAssistance::SortList(bool first) {
  if (font == nullptr) return;
  CListCtrl& list = ListOf(first);
  const int32_t lock = updateLock;
  updateLock = 1;
  SortContext context{font, &records, first};
  list.SortItems(CompareRows, reinterpret_cast<uintptr_t>(&context));
  // Rows move during sorting, so the current row is read back from the selection.
  RowOf(first) = list.GetNextItem(-1, LVNI_SELECTED);
  if (RowOf(first) >= 0) list.EnsureVisible(RowOf(first), FALSE);
  updateLock = lock;
}

void CKerningAssistance::ReadCheckBoxes() {
  // All ticks are cleared first, so classes without rows end up unticked on both sides.
  for (int32_t i = 0; i < records.count; i++) records.data[i].left = records.data[i].right = 0;
  for (bool first : {true, false}) {
    CListCtrl& list = ListOf(first);
    for (int32_t row = 0; row < list.GetItemCount(); row++) {
      const int32_t cls = RowClass(list, row);
      if (cls < 0) continue;
      // Any state image other than 0x1000 counts as ticked.
      const int32_t ticked = list.GetItemState(row, LVIS_STATEIMAGEMASK) != 0x1000 ? 1 : 0;
      (first ? records.data[cls].left : records.data[cls].right) = ticked;
    }
  }
}

void CKerningAssistance::StoreClassFlags() {
  if (font == nullptr) return;
  ReadCheckBoxes();
  // The ticks are written to the font and the kerning is marked as changed.
  font->SetClassFlags(records);
  font->kerning_modified = 1;
}

void CKerningAssistance::NewClass() {
  if (font == nullptr) return;
  classText = "_new: ";
  SetItemText(kClassText, classText.c_str());
  // The font gets its own duplicate of the text, and its glyph-to-class data is refreshed.
  char* copy = StrDup(classText.c_str());
  font->classes.Append(&copy, 1);
  font->UpdateGlyphClasses();
  const int32_t cls = font->classes.count - 1;
  CLASS_KERNING_FLAGS added{};
  added.left = 1;
  // The new record has no key glyph until ApplyClassText names one.
  added.keyGlyph = -1;
  records.Append(&added, 1);
  const int32_t lock = updateLock;
  updateLock = 1;
  // Rows are added under the lock, labeled "_new" and unticked; selecting them afterwards makes
  // the new class current on both sides.
  for (bool first : {true, false}) {
    CListCtrl& list = ListOf(first);
    const int32_t row = list.InsertItem(list.GetItemCount(), "_new");
    list.SetItemData(row, uintptr_t(cls));
    list.SetCheck(row, FALSE);
  }
  updateLock = lock;
  SelectFirstClass(cls);
  SelectSecondClass(cls);
}

void CKerningAssistance::ApplyClassText() {
  if (font == nullptr) return;
  // The edit box is read first, because the user may have typed since the last exchange.
  if (GetSafeHwnd() != nullptr) UpdateData(TRUE);
  if (classText.empty()) return;
  const bool first = focusSide == Side::First;
  const int32_t cls = RowClass(ListOf(first), RowOf(first));
  if (cls < 0) return;
  std::string text = classText;
  const size_t b = text.find_first_not_of(" \t\r\n");
  const size_t e = text.find_last_not_of(" \t\r\n");
  // Surrounding whitespace is trimmed, and an all-whitespace text becomes empty.
  text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
  // A missing leading '_' is added, so "A: A Agrave" becomes "_A: A Agrave".
  if (text.empty() || text[0] != '_') text.insert(0, "_");
  // A text with an empty class name, or one starting with ':' or "_:", is rejected and the class
  // stays unchanged.
  if (ClassNameOf(text.c_str()).empty() || text.find(':') == 0 || text.rfind("_:", 0) == 0) return;
  const std::string keyName = KeyNameOf(text.c_str());
  auto replace = [&] {
    StrAssign(&font->classes.data[cls], text.c_str());
    font->UpdateGlyphClasses();
  };
  // Without a key glyph, the text is replaced but the key glyph and row labels stay as they were.
  if (keyName.empty()) {
    replace();
    classText = text;
    if (GetSafeHwnd() != nullptr) UpdateData(FALSE);
    TellFrame(QVFRAME_SETSTATE, kSetStateShowClass, cls);
    return;
  }
  int32_t key = -1;
  // A named key glyph that the font lacks leaves everything unchanged.
  if (!font->FindGlyph(keyName.c_str(), &key) || key < 0) return;
  replace();
  // The new key glyph is recorded and both lists' labels are refreshed; the frame is asked to show
  // the class.
  records.data[cls].keyGlyph = key;
  const std::string label = Label(cls);
  for (bool side : {true, false}) {
    const int32_t row = FindRow(ListOf(side), cls);
    if (row >= 0) ListOf(side).SetItemText(row, 0, label.c_str());
  }
  TellFrame(QVFRAME_SETSTATE, kSetStateShowClass, cls);
  classText = text;
  SetItemText(kClassText, classText.c_str());
  RepaintStrip();
}

bool CKerningAssistance::ImportClassData(const std::string& path) {
  if (font == nullptr) return false;
  std::string message;
  // .keq files add classes through ReadKernEquText; any other file replaces the class data through
  // OpenClassFile.
  if (EndsWithCaseless(path, ".keq")) {
    READ_ERROR error;
    std::string bytes;
    if (ReadMetricsFile(path.c_str(), bytes, &error) != 0) {
      ShowError(ReadErrorText(path.c_str(), error));
      return false;
    }
    const auto added = ReadKernEquText(*font, bytes);
    font->UpdateGlyphClasses();
    for (const KERN_EQU_CLASS& c : added) {
      CLASS_KERNING_FLAGS r{};
      r.left = c.first;
      r.right = c.second;
      r.keyGlyph = c.key_glyph;
      // The records are padded with empty entries (keyGlyph -1) so that a record's index matches
      // its class index. For example, with records.count 5 and class_index 8, fillers go to 5, 6
      // and 7, and the new record to 8.
      while (records.count < c.class_index) {
        CLASS_KERNING_FLAGS none{};
        none.keyGlyph = -1;
        records.Append(&none, 1);
      }
      records.Append(&r, 1);
      // Only classes with a key glyph get rows; rows are appended without sorting.
      if (c.key_glyph < 0) continue;
      for (bool first : {true, false}) {
        CListCtrl& list = ListOf(first);
        const int32_t row = list.InsertItem(list.GetItemCount(), c.label.c_str());
        list.SetItemData(row, uintptr_t(c.class_index));
        list.SetCheck(row, first ? c.first : c.second);
      }
    }
    if (!added.empty()) {
      font->SetModified(1);
      font->kerning_modified = 1;
    }
    return true;
  }
  SetClassGlyphsCreated(false);
  // The callback asks about glyphs that the class file names but the font lacks.
  if (OpenClassFile(*font, path.c_str(), [this](const std::vector<std::string>& names) {
        return ConfirmMissingClassGlyphs(names, this);
      }, &message) != 0) {
    ShowError(message);
    return false;
  }
  // The lists are rebuilt from the font; Cancel is renamed Close, since the font has already
  // changed.
  FillLists();
  SetItemText(IDCANCEL, GetResString(kTextClose).c_str());
  font->SetModified(1);
  font->kerning_modified = 1;
  TellFrame(QVFONT_CHANGED, WPARAM(-1), GetClassGlyphsCreated() ? 2 : 32);
  return true;
}

bool CKerningAssistance::ExportClassData(const std::string& path) {
  if (font == nullptr) return false;
  // The ticks go into the file through a copy of the flags, so that a
  // later Cancel leaves the font's own flags as they were.
  OWNED_ARRAY<uint8_t> kept;
  kept.Assign(font->class_flags.data(), font->class_flags.size());
  // Saving writes the ticks through the font, so its flags and kerning-modified state are restored
  // afterwards whether or not the save succeeded.
  const int32_t outdated = font->kerning_modified;
  ReadCheckBoxes();
  font->SetClassFlags(records);
  std::string message;
  const int32_t saved = SaveClassFile(*font, path.c_str(), &message);
  font->class_flags.Assign(kept.data(), kept.size());
  font->kerning_modified = outdated;
  if (saved != 0) {
    ShowError(message);
    return false;
  }
  return true;
}

void CKerningAssistance::CheckOverlap() {
  if (font == nullptr) return;
  for (int32_t i = 0; i < records.count; i++) {
    // Old overlap marks are cleared on both sides before searching, and ticks are read from the
    // lists.
    records.data[i].leftMark &= uint16_t(~2u);
    records.data[i].rightMark &= uint16_t(~2u);
  }
  ReadCheckBoxes();
  std::string message;
  auto glyphName = [&](int32_t g) {
    const GLYPH* glyph = font->GetGlyph(g);
    return std::string(glyph != nullptr && glyph->name != nullptr ? glyph->name : "");
  };
  const CLASS_OVERLAP left = FindFirstSideOverlap(*font, records);
  // A found overlap marks both classes involved and makes the later one current.
  if (left.earlier >= 0) {
    records.data[left.earlier].leftMark |= 2;
    records.data[left.later].leftMark |= 2;
    message = FormatString(kTextLeftOverlap, {glyphName(left.glyph)});
  }
  if (first_.IsCreated()) first_.Invalidate(TRUE);
  if (left.earlier >= 0) SelectFirstClass(left.later);
  const CLASS_OVERLAP right = FindSecondSideOverlap(*font, records);
  if (right.earlier >= 0) {
    records.data[right.earlier].rightMark |= 2;
    records.data[right.later].rightMark |= 2;
    message += FormatString(kTextRightOverlap, {glyphName(right.glyph)});
  }
  if (second_.IsCreated()) second_.Invalidate(TRUE);
  if (right.earlier >= 0) SelectSecondClass(right.later);
  // Both sides' findings go into one message box.
  if (message.empty()) AfxMessageBox(kTextNoErrors, MB_OK | MB_ICONINFORMATION);
  else AfxMessageBox(FormatString(kTextOverlapError, {message}).c_str(), MB_OK | MB_ICONSTOP);
}

bool CKerningAssistance::CompressKerning() {
  if (font == nullptr) return false;
  CDialog question(kCompressTemplate, this);
  // Cancelling the question leaves the font untouched.
  if (question.DoModal() != IDOK) return false;
  // The ticks are stored first, so compression uses what the lists show.
  StoreClassFlags();
  font->SetModified(1);
  font->kerning_modified = 1;
  CompressClassKerning(*font, 0x01);
  TellFrame(QVFRAME_NOTIFY, kNotifyCompressed, reinterpret_cast<LPARAM>(font));
  return true;
}

void CKerningAssistance::UpdateKernFeature() {
  if (font == nullptr) return;
  // When nothing is built, or the replacement is declined, kerning_modified is restored.
  const int32_t outdated = font->kerning_modified;
  std::unique_ptr<OT_FEATURE_INFO> built = MakeKernFeature(font, &records, master, nullptr);
  if (built == nullptr || built->text == nullptr) {
    font->kerning_modified = outdated;
    return;
  }
  const int32_t existing = font->layout != nullptr ? font->layout->FindFeatureInfo("kern") : -1;
  // An existing "kern" feature text is replaced only after the user confirms.
  if (existing >= 0) {
    CMsgDlg ask(this);
    ask.m_text = GetResString(kTextKernReplace);
    ask.m_question = GetResString(kTextKernReplaceQuestion);
    ask.m_okText = GetResString(kTextOk);
    ask.m_cancelText = GetResString(kTextCancel);
    if (ask.DoModal() != IDOK) {
      // Nothing replaced: the feature is as outdated as before.
      font->kerning_modified = outdated;
      return;
    }
    font->layout->feature_texts.data[existing]->SetText(built->text);
  } else {
    // Otherwise a new "kern" feature is appended, and the layout data is created when the font has
    // none.
    if (font->layout == nullptr) font->layout = new OT_DATA();
    OT_FEATURE_INFO* info = new OT_FEATURE_INFO("kern", built->text);
    font->layout->feature_texts.Append(&info, 1);
  }
  font->SetModified(1);
}

// ---- commands ----

void CKerningAssistance::OnOK() {
  // The ticks are written to the font only on OK.
  StoreClassFlags();
  CDialog::OnOK();
}

void CKerningAssistance::OnMasterChange() {
  const auto* list = Control<CComboBox>(kMaster);
  // When nothing is selected (-1), master 0 is used.
  master = list != nullptr ? std::max(list->GetCurSel(), 0) : 0;
  RepaintStrip();
  UpdateKerningText();
}

void CKerningAssistance::OnApplyText() { ApplyClassText(); }
void CKerningAssistance::OnNewClass() { NewClass(); }

void CKerningAssistance::OnExpand() {
  // Expanding asks for its options in the metrics window's Expand Kerning
  // dialog, which this build does not have yet: the button stays disabled.
}

void CKerningAssistance::OnCompress() {
  // The dialog closes only when compression was confirmed and carried out.
  if (CompressKerning()) EndDialog(kExpand);
}

void CKerningAssistance::OnUpdateFeature() {
  // The ticks are stored before the feature is built; the dialog closes even when the build yields
  // nothing or the replacement is declined.
  StoreClassFlags();
  UpdateKernFeature();
  EndDialog(kUpdateFeature);
}

void CKerningAssistance::OnOpen() {
  if (font == nullptr) return;
  // An empty path means the user cancelled.
  const std::string path = AskClassFilePath(this, true, "qvc", kTextOpenFilter, kFolderKey);
  if (!path.empty()) ImportClassData(path);
}

void CKerningAssistance::OnSave() {
  if (font == nullptr) return;
  const std::string path = AskClassFilePath(this, false, "qvc", kTextSaveFilter, kFolderKey);
  if (!path.empty()) ExportClassData(path);
}

void CKerningAssistance::OnCheckAll(UINT id) {
  if (font == nullptr) return;
  // The command id picks both the list and whether to tick or untick.
  const bool first = id == kCmdCheckFirst || id == kCmdUncheckFirst;
  const bool tick = id == kCmdCheckFirst || id == kCmdCheckSecond;
  CListCtrl& list = ListOf(first);
  const int32_t lock = updateLock;
  // The lock keeps each SetCheck from reaching RowChanged; the records are updated here instead,
  // and the marks stay as they were.
  updateLock = 1;
  for (int32_t row = 0; row < list.GetItemCount(); row++) {
    list.SetCheck(row, tick);
    const int32_t cls = RowClass(list, row);
    if (cls >= 0) (first ? records.data[cls].left : records.data[cls].right) = tick ? 1 : 0;
  }
  updateLock = lock;
  RepaintStrip();
}

void CKerningAssistance::OnOverlap() { CheckOverlap(); }

void CKerningAssistance::OnRightToLeft() {
  if (font == nullptr) return;
  preview_.rightToLeft = !preview_.rightToLeft;
  preview_.scroll = 0;
  RepaintStrip();
}

void CKerningAssistance::OnUpdateOpen(CCmdUI* ui) { ui->Enable(font != nullptr); }
// Saving needs listed classes; both lists always hold the same classes, so the first list's count
// is enough.
void CKerningAssistance::OnUpdateSave(CCmdUI* ui) { ui->Enable(font != nullptr && first_.GetItemCount() > 0); }

void CKerningAssistance::OnUpdateCheck(CCmdUI* ui) {
  const UINT id = ui->m_nID;
  const CListCtrl& list = (id == kCmdCheckFirst || id == kCmdUncheckFirst) ? first_ : second_;
  const int32_t rows = list.GetItemCount();
  const int32_t ticked = TickedRows(list);
  const bool check = id == kCmdCheckFirst || id == kCmdCheckSecond;
  // "Check all" is enabled while some row is unticked, and "uncheck all" while some row is ticked.
  ui->Enable(font != nullptr && rows > 0 && (check ? ticked < rows : ticked > 0));
}

void CKerningAssistance::OnUpdateOverlap(CCmdUI* ui) { ui->Enable(font != nullptr && first_.GetItemCount() > 0); }

void CKerningAssistance::OnUpdateRightToLeft(CCmdUI* ui) {
  ui->Enable(font != nullptr);
  // The menu item shows a check while the strip runs right to left.
  ui->SetCheck(preview_.rightToLeft ? 1 : 0);
}
