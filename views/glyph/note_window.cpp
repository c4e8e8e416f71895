// The shared note window and the edits it makes.
#include "views/glyph/note_window.h"

#include <cstdlib>
#include <memory>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/notes.h"
#include "platform/core/messages.h"
#include "platform/host/controls.h"
#include "platform/host/system_metrics.h"
#include "ui/note_dlg.h"
#include "views/glyph/edit_wnd.h"

namespace {

// The one window is made on first open and reset when its creation fails. Only DestroyNoteWindow
// ends it for good.
std::unique_ptr<CNoteDlg> window;
// The note being edited, kept only by place. It goes back to the default (no font, note -1)
// whenever its text is applied or the window is destroyed.
NOTE_TARGET shown;

// The font when it is still among the open fonts.
FONT* OpenFont(FONT* font) {
  const HWND main = GetMainWindow();
  if (main == nullptr || font == nullptr) return nullptr;
  // The main window's open fonts are read by index until QVFONT_GET answers null, with 4096 as the
  // upper bound. Only pointer values are compared, so a closed font's pointer is never followed.
  for (WPARAM i = 0; i < 4096; ++i) {
    auto* open = reinterpret_cast<FONT*>(::SendMessage(main, QVFONT_GET, i, 0));
    if (open == nullptr) return nullptr;
    if (open == font) return font;
  }
  return nullptr;
}

bool Visible() { return window != nullptr && window->IsCreated() && ::IsWindowVisible(window->GetSafeHwnd()); }

CEdit* Field() { return window != nullptr && window->IsCreated() ? window->Control<CEdit>(ID_NOTE_EDIT) : nullptr; }

}  // namespace

bool ApplyNoteText(const NOTE_TARGET& target, const std::string& text) {
  FONT* font = OpenFont(target.font);
  GLYPH* glyph = font != nullptr ? font->GetGlyph(target.glyph) : nullptr;
  if (glyph == nullptr) return false;
  const int32_t count = glyph->notes.Get().count;
  const bool existing = target.note >= 0;
  // An index at or past the end means the note is gone.
  if (existing && target.note >= count) return false;
  if (!existing && text.empty()) return false;
  if (existing) {
    const char* old = glyph->notes.Get().data[target.note].text;
    // A non-empty text equal to the stored one (null counts as "") is no edit. An empty text goes
    // on and deletes the note.
    if (!text.empty() && text == (old != nullptr ? old : "")) return false;
  }
  const HWND main = GetMainWindow();
  ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(target.glyph), 0);
  EXARRAY<NOTE>& notes = glyph->notes.Edit();
  if (!existing) {
    NOTE note;
    // The new note gets the same point in each of its per-master positions.
    for (auto& p : note.positions) p = {target.at.x, target.at.y};
    note.text = StrDup(text.c_str());
    notes.Append(&note, 1);
  } else if (text.empty()) {
    // The text is freed before its entry is removed from the array.
    notes.data[target.note].FreeText();
    notes.Delete(target.note, 1);
  } else {
    StrAssign(&notes.data[target.note].text, text.c_str());
  }
  glyph->SetModified(1);
  font->SetModified(1);
  ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(target.glyph), 0);
  return true;
}

void OpenNoteWindow(const NOTE_TARGET& target, POINT screen) {
  // Applies any pending edit of the note shown now before the target switches, so that edit is not
  // lost.
  if (Visible()) ApplyNoteWindow();
  if (window == nullptr || !window->IsCreated()) {
    window = std::make_unique<CNoteDlg>(CWnd::FromHandle(GetMainWindow()));
    // The position is set before Create.
    window->position = screen;
    if (!window->Create(kNoteDialogTemplate, CWnd::FromHandle(GetMainWindow()))) {
      // When creation fails, no window is kept and nothing is shown.
      window.reset();
      return;
    }
    window->SetWindowText("Note");
  }
  shown = target;
  std::string text;
  // When the font, the glyph or the note can't be found, the window opens with an empty text.
  if (target.note >= 0) {
    FONT* font = OpenFont(target.font);
    const GLYPH* glyph = font != nullptr ? font->GetGlyph(target.glyph) : nullptr;
    if (glyph != nullptr && target.note < glyph->notes.Get().count && glyph->notes.Get().data[target.note].text != nullptr)
      text = glyph->notes.Get().data[target.note].text;
  }
  const RECT screenArea{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // PlaceNoteWindow adjusts the point against the primary screen's rectangle. The window then
  // moves there and keeps its size.
  const POINT p = PlaceNoteWindow(screen, screenArea);
  ::SetWindowPos(window->GetSafeHwnd(), nullptr, p.x, p.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
  window->ShowWindow(SW_SHOW);
  SetNoteWindowText(text);
  if (CEdit* field = Field()) field->SetFocus();
}

// Points at the file's static target, which the next open, apply or destroy overwrites.
const NOTE_TARGET* ShownNoteTarget() { return Visible() ? &shown : nullptr; }

std::string NoteWindowText() {
  CEdit* field = Field();
  return field != nullptr ? field->GetWindowText() : std::string();
}

void SetNoteWindowText(const std::string& text) {
  if (CEdit* field = Field()) field->SetWindowText(text.c_str());
}

void ApplyNoteWindow() {
  if (!Visible()) return;
  const std::string text = NoteWindowText();
  // The window is hidden and the target cleared before the text is applied. Any call that the
  // ApplyNoteText messages lead back here then finds the window hidden and returns at once.
  window->ShowWindow(SW_HIDE);
  const NOTE_TARGET target = shown;
  shown = NOTE_TARGET();
  ApplyNoteText(target, text);
}

void DestroyNoteWindow() {
  if (window != nullptr && window->IsCreated()) window->DestroyWindow();
  window.reset();
  shown = NOTE_TARGET();
}

// ---- The canvas's side ----

namespace {

// The note window at a design point of the canvas, for the target.
void OpenAt(CEditWnd& canvas, const NOTE_TARGET& target, SHORTPOINT design) {
  POINT p{0, 0};
  // ToScreen gives the canvas's client pixels, which ClientToScreen then turns into screen
  // coordinates.
  const SHORTPOINT s = canvas.m_view.ToScreen(design);
  p.x = s.x;
  p.y = s.y;
  canvas.ClientToScreen(&p);
  OpenNoteWindow(target, p);
}

}  // namespace

void CEditWnd::SelectCanvasNote(int32_t noteIndex) {
  if (m_font == nullptr || m_glyph == nullptr || noteIndex < 0 || noteIndex >= m_glyph->notes.Get().count) return;
  __POINT<int32_t, int32_t> at{0, 0};
  // The note's position in the view's master for the current design vector, narrowed to 16 bits
  // below.
  m_glyph->notes.Get().data[noteIndex].GetPosition(at, m_view.masterIndex, &m_designVector);
  NOTE_TARGET target;
  target.font = m_font;
  target.glyph = m_glyphIndex;
  target.note = noteIndex;
  OpenAt(*this, target, SHORTPOINT(int16_t(at.x), int16_t(at.y)));
}

void CEditWnd::NewCanvasNote() {
  if (m_font == nullptr || m_glyph == nullptr) return;
  m_currentNote = nullptr;
  NOTE_TARGET target;
  target.font = m_font;
  target.glyph = m_glyphIndex;
  // A note index of -1 makes the target a new note placed at the last click point.
  target.at = m_clickPoint;
  OpenAt(*this, target, m_clickPoint);
}

RECT GlyphNoteIcon(const CEditWnd& canvas) {
  RECT client{0, 0, 0, 0};
  canvas.GetClientRect(&client);
  // The canvas paints inside a 1-pixel line along the client's top.
  const int32_t top = client.top + 1;
  // Example: with a client right edge of 300, the icon covers x 288 to 298 and y 3 to 13.
  return RECT{client.right - 12, top + 2, client.right - 2, top + 12};
}

bool OnGlyphNoteIcon(const CEditWnd& canvas, POINT client) {
  const GLYPH* glyph = canvas.m_glyph;
  // A glyph with no note or an empty one has no icon to hit.
  if (glyph == nullptr || glyph->note == nullptr || glyph->note[0] == 0) return false;
  const RECT icon = GlyphNoteIcon(canvas);
  return client.x >= icon.left && client.x < icon.right && client.y >= icon.top && client.y < icon.bottom;
}

void EditGlyphNote(CEditWnd& canvas, int32_t quick) {
  GLYPH* const glyph = canvas.m_glyph;
  if (glyph == nullptr) return;
  RECT client{0, 0, 0, 0};
  canvas.GetClientRect(&client);
  POINT at{client.right, client.top + 10};
  canvas.ClientToScreen(&at);
  POINT pointer{0, 0};
  GetCursorPos(&pointer);
  // Example: an anchor at 1000,110 and a pointer at 1020,150 differ by 40 on y, so the dialog
  // opens at the pointer.
  if (std::abs(pointer.x - at.x) > 30 || std::abs(pointer.y - at.y) > 30) at = pointer;
  CNoteDlg dialog(&canvas);
  dialog.popup = 1;
  dialog.viewer = quick != 0 ? 1 : 0;
  dialog.position = at;
  const std::string old = glyph->note != nullptr ? glyph->note : "";
  dialog.text = old;
  // An unchanged text is no edit: nothing to undo.
  if (dialog.DoModal() != IDOK || quick != 0 || dialog.text == old) return;
  // The dialog's time may have taken the glyph away.
  if (canvas.m_glyph != glyph) return;
  const HWND main = GetMainWindow();
  const WPARAM index = WPARAM(canvas.m_glyphIndex);
  // Without a main window the note is still stored, but no undo point is saved and no change is
  // announced.
  if (main != nullptr) ::SendMessage(main, QVGLYPH_SAVEUNDO, index, 0);
  glyph->SetNote(dialog.text.c_str());
  canvas.Invalidate(1);
  if (main != nullptr) ::SendMessage(main, QVGLYPH_CHANGED, index, reinterpret_cast<LPARAM>(&canvas));
}

bool CEditWnd::ShowCanvasNoteAt(POINT client) {
  if (m_font == nullptr || m_glyph == nullptr) return false;
  const auto& notes = m_glyph->notes.Get();
  for (int32_t i = 0; i < notes.count; ++i) {
    __POINT<int32_t, int32_t> at{0, 0};
    notes.data[i].GetPosition(at, m_view.masterIndex, &m_designVector);
    const SHORTPOINT s = m_view.ToScreen(SHORTPOINT(int16_t(at.x), int16_t(at.y)));
    // A hit is a 10 by 10 pixel square centred on the note's screen point. The first matching note
    // in index order opens, read-only, at the click.
    if (client.x < s.x - 5 || client.x >= s.x + 5 || client.y < s.y - 5 || client.y >= s.y + 5) continue;
    CNoteDlg dialog(this);
    dialog.popup = 1;
    dialog.viewer = 1;
    dialog.text = notes.data[i].text != nullptr ? notes.data[i].text : "";
    POINT screen = client;
    ClientToScreen(&screen);
    dialog.position = screen;
    dialog.DoModal();
    return true;
  }
  return false;
}
