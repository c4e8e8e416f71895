// The metrics text view: its glyph sequence, classes and layout (see
// metrics_view.h). Bands and scale are metrics_view_scale.cpp's, hit
// testing metrics_view_hit.cpp's.
#include "views/metrics/metrics_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/font/font.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/core/window_queue.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/host/system_metrics.h"
#include "render/canvas.h"
#include "render/run_metrics.h"
#include "render/view_resources.h"

namespace {

// Every slot and class lookup below calls this before touching a glyph, so a missing font or a
// line-break item (-2) is rejected.
bool ValidGlyph(const FONT* font, int32_t g) { return font != nullptr && font->GetGlyph(g) != nullptr; }

// Stops at most units, so an unterminated text is cut there. The callers then write the terminator
// at index n.
int32_t TextLength(const char16_t* text, int32_t most) {
  int32_t n = 0;
  while (n < most && text[n] != 0) n++;
  return n;
}

// FNV-1a over bytes, for the class tables' signature.
void Mix(uint64_t& h, const void* data, size_t n) {
  // The caller starts from the FNV-1a offset basis. Each byte is XORed in and then multiplied by
  // the FNV prime.
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; i++) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
}

// The height of a font's text (0 without the font).
int32_t FontHeightOf(HFONT font) {
  if (font == nullptr) return 0;
  // The memory DC exists only to hold the font for GetTextMetricsW. The previous object is
  // selected back before DeleteDC.
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return 0;
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  DeleteDC(dc);
  // tmHeight is the font's ascent plus descent. If GetTextMetricsW fails, the zeroed struct gives
  // 0.
  return metrics.tmHeight;
}

}  // namespace

BEGIN_MESSAGE_MAP(WPREVIEW, CWnd)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_CHAR()
  ON_WM_MOUSEWHEEL()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_VSCROLL, OnVScrollMessage)
  ON_MESSAGE(WM_HSCROLL, OnHScrollMessage)
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_CONTEXTMENU()
  ON_MESSAGE(QVDRAG_QUERY, OnDragQuery)
  ON_MESSAGE(QVDRAG_ENTER, OnDragEnter)
  ON_MESSAGE(QVDRAG_OVER, OnDragOver)
  ON_MESSAGE(QVDRAG_LEAVE, OnDragLeave)
  ON_MESSAGE(QVDRAG_END, OnDragEnd)
  ON_MESSAGE(QVDRAG_DROP, OnDragDrop)
END_MESSAGE_MAP()

WPREVIEW::WPREVIEW()
    : scaleMap(std::make_unique<SCALEMAP>()),
      view(0, nullptr, GlobalOptions().PreviewPaintStyle, nullptr, 0, GlobalOptions().PreviewSnapStyle),
      featureRequest_(std::make_unique<METRICS_FEATURE_REQUEST>()) {
  // view already points at members of this object, so weights and scaleMap can be wired in before
  // the first ComputeBands.
  const OPTIONS& o = GlobalOptions();
  scaleMap->originX = 0;
  scaleMap->originY = 200;
  scaleMap->scaleX = 1.0;
  scaleMap->scaleY = 1.0;
  view.weights = &designWeights;
  view.scaleMap = scaleMap.get();
  pointSize = o.PreviewSize;
  tableOnTop = o.PreviewPanelTop;
  lockStyle = uint32_t(o.PreviewLockStyle);
  lastTyped_ = GetTickCount();
  // Clears the line first. Each byte of the option then becomes one 16-bit unit by zero extension,
  // with no decoding.
  SetSecondLineText(nullptr);
  for (int32_t i = 0; o.PreviewSecondLine[i] != 0 && i < kMaxText; i++)
    secondText[i] = char16_t(static_cast<unsigned char>(o.PreviewSecondLine[i]));
  if (VIEW_RESOURCES* res = ViewResources()) {
    const int32_t h = FontHeightOf(res->Font(1));
    // Only a positive measured height replaces labelRowHeight's default. This must come before
    // ComputeBands, which uses it.
    if (h > 0) labelRowHeight = h + 3;
  }
  ComputeBands();
  ShowTable(1);
}

WPREVIEW::~WPREVIEW() {
  // The window is destroyed here only if Create succeeded and it still exists.
  if (IsCreated()) DestroyWindow();
}

BOOL WPREVIEW::CreateView(CWnd* parent, const RECT& rect, UINT id) {
  if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL, rect, parent, id))
    return FALSE;
  // If the editor child cannot be made, FALSE is returned although the view window itself was
  // created.
  if (!editor.CreateIn(this, 201)) return FALSE;
  if (VIEW_RESOURCES* res = ViewResources())
    if (res->Font(1) != nullptr) editor.SetFaceFont(res->Font(1));
  ComputeBands();
  return TRUE;
}

void WPREVIEW::OnSize(UINT, int32_t cx, int32_t cy) {
  // The size is kept so that ClientRect has an answer when the window handle is not available.
  clientRect_ = RECT{0, 0, cx, cy};
  ComputeBands();
}

RECT WPREVIEW::ClientRect() const {
  // Before creation, the rectangle from the last OnSize is used, and that is empty until then.
  if (!IsCreated()) return clientRect_;
  RECT r{0, 0, 0, 0};
  GetClientRect(&r);
  return r;
}

// Falls back to 1000 when there is no font or the font's upm is not positive.
int32_t WPREVIEW::UnitsPerEm() const { return font != nullptr && font->info.upm > 0 ? font->info.upm : 1000; }

void WPREVIEW::SetMainText(const char16_t* text) {
  // A null text empties the buffer. Any text is cut at kMaxText units, and the buffer is always
  // terminated.
  const int32_t n = text != nullptr ? TextLength(text, kMaxText) : 0;
  if (n > 0) std::memcpy(mainText, text, size_t(n) * sizeof(char16_t));
  mainText[n] = 0;
}

void WPREVIEW::SetSecondLineText(const char16_t* text) {
  const int32_t n = text != nullptr ? TextLength(text, kMaxText) : 0;
  if (n > 0) std::memcpy(secondText, text, size_t(n) * sizeof(char16_t));
  secondText[n] = 0;
}

// ---- Classes -----------------------------------------------------------------

void WPREVIEW::RebuildClassTables() {
  // The caller has already checked font for null; RebuildSequence only calls this after that
  // check.
  const int32_t glyphs = font->GlyphCount();
  font->GetClassFlags(&classFlagRecords);
  const bool withTable = showReferences != 0 && mode != METRICS_MODE;
  // The class tables depend only on the class texts, their flags, the
  // font's glyphs and whether class kerning is shown: a kerning edit
  // rebuilds the sequence without parsing a class again. The frame calls
  // InvalidateClasses when glyph names change.
  uint64_t h = 0xcbf29ce484222325ull;
  const FONT* f = font;
  // The font pointer itself is hashed, so switching to another font always rebuilds, even when its
  // classes are the same.
  Mix(h, &f, sizeof f);
  Mix(h, &glyphs, sizeof glyphs);
  Mix(h, &withTable, sizeof withTable);
  Mix(h, &font->classes.count, sizeof font->classes.count);
  for (int32_t i = 0; i < font->classes.count; i++) {
    const char* text = font->classes.data[i];
    // The terminator is included, so class texts "ab","c" and "a","bc" hash differently.
    if (text != nullptr) Mix(h, text, std::strlen(text) + 1);
    if (i < classFlagRecords.count) {
      Mix(h, &classFlagRecords.data[i].left, sizeof(int32_t));
      Mix(h, &classFlagRecords.data[i].right, sizeof(int32_t));
    }
  }
  // Base components follow the glyphs' components, which any glyph edit
  // may change: they are found again each time (one walk over the glyphs).
  baseComponentBits.assign(size_t(glyphs + 7) / 8, 0);
  for (int32_t g = 0; g < glyphs; g++) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (glyph == nullptr || !glyph->Present(0x20) || glyph->components == nullptr ||
        glyph->components->count == 0)
      continue;
    // The first component of each qualifying glyph marks its base. Out-of-range indices are
    // ignored.
    const int32_t base = glyph->components->data[0].glyphIndex;
    if (base >= 0 && base < glyphs) baseComponentBits[size_t(base) / 8] |= uint8_t(1u << (base % 8));
  }
  // The base bits are refreshed before this early return, so they stay current even when the class
  // tables are reused.
  if (classTablesValid_ && h == classSignature_) return;
  classSignature_ = h;
  classTablesValid_ = true;

  classKeys.RemoveAll();
  const int32_t none = -1;
  for (int32_t i = 0; i < font->classes.count; i++) classKeys.Append(&none, 1);
  classFlagBytes.assign(size_t(glyphs), 0);
  glyphClassTable.clear();
  // The table holds two entries per glyph, the left class index and then the right, with 0xFFFF
  // meaning none. It stays empty when class kerning is not shown, so ClassKey returns the glyph
  // itself.
  if (withTable) glyphClassTable.assign(size_t(glyphs) * 2, 0xFFFF);
  char keyName[128];
  EXARRAY<int32_t> members;
  for (int32_t i = 0; i < font->classes.count; i++) {
    classKeys.data[i] = -1;
    const char* text = font->classes.data[i];
    // Only class texts beginning with '.' or '_' take part, and only if their key glyph name
    // resolves to a glyph.
    if (text == nullptr || (text[0] != '.' && text[0] != '_')) continue;
    if (!FONT::GetClassKeyGlyph(keyName, sizeof keyName, text)) continue;
    int32_t key = -1;
    if (!font->FindGlyph(keyName, &key, 1) || key < 0 || key >= glyphs) continue;
    const bool left = i < classFlagRecords.count && classFlagRecords.data[i].left;
    const bool right = i < classFlagRecords.count && classFlagRecords.data[i].right;
    // A '.' class sets bit 4 on its key glyph, which METRICS_MODE tests. A '_' class sets 1 for
    // left and 2 for right, which the other modes test with mask 3.
    if (text[0] == '.') {
      classFlagBytes[size_t(key)] |= 4;
    } else {
      if (left) classFlagBytes[size_t(key)] |= 1;
      if (right) classFlagBytes[size_t(key)] |= 2;
    }
    if (glyphClassTable.empty()) continue;
    // Keys are recorded only when the table exists. Otherwise every classKeys entry stays -1.
    classKeys.data[i] = key;
    // Only '_' classes enabled on at least one side assign their members.
    if (text[0] != '_' || (!left && !right)) continue;
    font->GetClassMembers(&members, text);
    // A glyph in several classes of one side keeps the later class.
    for (int32_t m = 0; m < members.count; m++) {
      const int32_t g = members.data[m];
      if (g < 0 || g >= glyphs) continue;
      if (left) glyphClassTable[size_t(g) * 2] = uint16_t(i);
      if (right) glyphClassTable[size_t(g) * 2 + 1] = uint16_t(i);
    }
  }
}

const int32_t* WPREVIEW::TextPositions(int32_t* count) const {
  if (count != nullptr) *count = positionsValid_ ? positionCount_ : 0;
  // After feature processing replaces glyphs, the positions no longer match the text, so null and
  // a count of 0 are returned.
  return positionsValid_ ? positions_ : nullptr;
}

// Forces the next RebuildClassTables to rebuild even when the signature is unchanged.
void WPREVIEW::InvalidateClasses() { classTablesValid_ = false; }

int32_t WPREVIEW::ClassKey(int32_t glyph, int32_t side) const {
  // side 0 reads the left class and side 1 the right. With no table or an out-of-range glyph, the
  // glyph is its own key.
  if (glyph < 0 || size_t(glyph) * 2 + 1 >= glyphClassTable.size()) return glyph;
  const uint16_t c = glyphClassTable[size_t(glyph) * 2 + size_t(side)];
  // The class index is checked against classKeys, and a class whose key did not resolve falls back
  // to the glyph.
  if (c == 0xFFFF || c >= classKeys.count || classKeys.data[c] < 0) return glyph;
  return classKeys.data[c];
}

int32_t WPREVIEW::HasClassFlag(int32_t glyph, int32_t mask) const {
  if (glyph < 0 || size_t(glyph) >= classFlagBytes.size()) return 0;
  // Returns 1 when any bit of mask is set. For example, mask 3 matches both a left and a right
  // key.
  return (classFlagBytes[size_t(glyph)] & mask) != 0;
}

int32_t WPREVIEW::IsBaseComponent(int32_t glyph) const {
  if (glyph < 0 || size_t(glyph) / 8 >= baseComponentBits.size()) return 0;
  // Bit glyph % 8 of byte glyph / 8: glyph 10 is bit 2 of byte 1.
  return (baseComponentBits[size_t(glyph) / 8] >> (glyph % 8)) & 1;
}

// ---- Sequence and kerning ------------------------------------------------------

int32_t WPREVIEW::PairKerning(int32_t left, int32_t right, const VIEWPORT& record) const {
  const GLYPH* glyph = font != nullptr ? font->GetGlyph(left) : nullptr;
  if (glyph == nullptr) return kRunNoKerning;
  // The index holds the pairs of the last rebuild; a glyph it does not
  // hold, or whose entry no longer matches its list, is looked up in the
  // glyph itself.
  int32_t pair = pairIndex_.Find(left, right);
  // The index's answer is kept only if that slot of the left glyph's list still holds right.
  const bool stale = pair >= 0 && (pair >= glyph->kernPairs.count || glyph->kernPairs.data[pair] != right);
  if (stale || !pairIndex_.Indexed(left)) pair = glyph->FindKerningPair(right);
  if (pair < 0) return kRunNoKerning;
  // A negative master index blends the pair across masters by the record's weights. Otherwise one
  // master's value is read.
  return record.masterIndex < 0 ? glyph->GetKerningValue(pair, -1, record.weights)
                                : glyph->GetKerningValue(pair, record.masterIndex, nullptr);
}

void WPREVIEW::RebuildSequence() {
  // 1. The glyphs of the text, line breaks as -2.
  int32_t n = 0;
  if (font != nullptr && mainText[0] != 0)
    n = font->ParseGlyphTextW(mainText, parsed_, kMaxGlyphs, positions_, -1, 1);
  // A negative parse result counts as no glyphs.
  n = std::clamp(n, 0, kMaxGlyphs);
  positionsValid_ = true;
  // 2. Feature processing by the main window, within the record's room.
  if (n > 0 && mode != TEXT_MODE && processFeatures) {
    METRICS_FEATURE_REQUEST& r = *featureRequest_;
    r.count = n;
    r.capacity = METRICS_FEATURE_REQUEST::kGlyphs;
    std::copy(parsed_, parsed_ + n, r.glyphs);
    const HWND main = GetMainWindow();
    // A positive answer is the new glyph count, capped by the request's capacity and by
    // kMaxGlyphs. Zero, a negative answer or no main window keeps the parsed glyphs.
    const LRESULT answer = main != nullptr ? ::SendMessage(main, QVFRAME_QUERY, kQueryProcessFeatures, LPARAM(&r)) : 0;
    if (answer > 0) {
      n = int32_t(std::min<LRESULT>(answer, std::min(r.capacity, kMaxGlyphs)));
      std::copy(r.glyphs, r.glyphs + n, parsed_);
      positionsValid_ = false;
    }
  }
  // 3. The first position that changed.
  const int32_t shorter = std::min(n, sequenceCount);
  firstChanged = -1;
  for (int32_t i = 0; i < shorter; i++)
    if (sequence[i].glyphIndex != parsed_[i]) {
      firstChanged = i;
      break;
    }
  // With an equal common prefix, a longer new text changes from the old end and a shorter one at
  // its last glyph. Old 3 and new 5 gives 3; old 5 and new 3 gives 2; an empty new text gives -1.
  if (firstChanged < 0) firstChanged = sequenceCount < n ? sequenceCount : n - 1;
  // 4, 5.
  std::fill(sequence, sequence + std::max(sequenceCount, 0), GLYPH_SLOT{});
  sequenceCount = 0;
  // Without glyphs the sequence stays empty and positionCount_ keeps its old value.
  if (font == nullptr || font->GlyphCount() == 0) return;
  positionCount_ = n;
  // 6 - 8.
  RebuildClassTables();
  // 9.
  for (int32_t i = 0; i < n; i++) sequence[i].glyphIndex = parsed_[i];
  sequenceCount = n;
  // The pair index of every left glyph the kerning may read: the text's
  // glyphs and their left class keys.
  pairIndex_.Clear(font->GlyphCount());
  // The second line is indexed too, from secondSequence as BuildSecondLine last left it, because
  // it is kerned below with the same index.
  for (const GLYPH_SLOT* s : {static_cast<const GLYPH_SLOT*>(sequence), static_cast<const GLYPH_SLOT*>(secondSequence)}) {
    const int32_t count = s == sequence ? sequenceCount : secondCount;
    for (int32_t i = 0; i < count; i++) {
      pairIndex_.Want(s[i].glyphIndex);
      // The left class key is wanted because the class fallback reads pairs whose left glyph is
      // that key.
      pairIndex_.Want(ClassKey(s[i].glyphIndex, 0));
    }
  }
  pairIndex_.Build(*font);
  // 10.
  ComputeKerning(sequence, sequenceCount);
  ComputeKerning(secondSequence, secondCount);
}

void WPREVIEW::ComputeKerning(GLYPH_SLOT* s, int32_t n) {
  const bool blend = mode == TEXT_MODE || mode == PREVIEW_MODE;
  // Text and preview modes blend masters by designWeights. The other modes show currentMaster
  // alone.
  VIEWPORT record(blend ? -1 : currentMaster, blend ? &designWeights : nullptr, 0, nullptr, 0, 0);
  const uint8_t keyMask = mode == METRICS_MODE ? 4 : 3;
  for (int32_t i = 0; i < n; i++) {
    GLYPH_SLOT& slot = s[i];
    slot.kernX = kRunNoKerning;
    // reserved1 keeps the own-pair result. kSlotOwnPairUnset marks slots where no own lookup ran:
    // the last slot, METRICS_MODE, or an invalid next glyph.
    slot.reserved1 = kSlotOwnPairUnset;
    slot.flags = 0;
    if (!ValidGlyph(font, slot.glyphIndex)) continue;
    if (HasClassFlag(slot.glyphIndex, keyMask)) slot.flags |= SLOT_CLASS_KEY;
    if (mode != METRICS_MODE && i + 1 < n && ValidGlyph(font, s[i + 1].glyphIndex))
      slot.reserved1 = slot.kernX = PairKerning(slot.glyphIndex, s[i + 1].glyphIndex, record);
  }
  if (glyphClassTable.empty()) return;
  for (int32_t i = 0; i + 1 < n; i++) {
    const int32_t l = s[i].glyphIndex, r = s[i + 1].glyphIndex;
    if (!ValidGlyph(font, l) || !ValidGlyph(font, r)) continue;
    const int32_t kl = ClassKey(l, 0), kr = ClassKey(r, 1);
    // A pair where neither glyph has a class key gets no class flags and no fallback.
    if (kl == l && kr == r) continue;
    s[i].flags |= SLOT_CLASS_LEFT;
    s[i + 1].flags |= SLOT_CLASS_RIGHT;
    // The class fallback runs only for slots whose own lookup did not run. The first of the three
    // tries that finds a pair sets kernX.
    if (s[i].reserved1 != kSlotOwnPairUnset) continue;
    // Own pair first (above), then (L, kR), (kL, R), (kL, kR).
    const int32_t tries[3][2] = {{l, kr}, {kl, r}, {kl, kr}};
    for (const auto& t : tries) {
      const int32_t v = PairKerning(t[0], t[1], record);
      if (v != kRunNoKerning) {
        s[i].kernX = v;
        break;
      }
    }
  }
}

const int16_t* WPREVIEW::FindClassPair(int32_t index) const {
  // Returns the per-master values of the class pair that kerns layout item index with the next
  // one. It needs at least two masters and a built class table.
  if (font == nullptr || run_metrics::FontMasterCount(*font) < 2 || glyphClassTable.empty()) return nullptr;
  if (index < 0 || index + 1 >= layoutCount) return nullptr;
  const int32_t l = layout[index].glyphIndex, r = layout[index + 1].glyphIndex;
  if (!ValidGlyph(font, l) || !ValidGlyph(font, r)) return nullptr;
  const int32_t kl = ClassKey(l, 0), kr = ClassKey(r, 1);
  if ((kl == l && kr == r) || !ValidGlyph(font, kl)) return nullptr;
  const GLYPH* left = font->GetGlyph(l);
  // An own pair between the two glyphs takes precedence, so no class pair is reported.
  if (left->FindKerningPair(r) >= 0) return nullptr;
  const GLYPH* key = font->GetGlyph(kl);
  const std::pair<const GLYPH*, int32_t> tries[3] = {{left, kr}, {key, r}, {key, kr}};
  for (const auto& [glyph, right] : tries) {
    const int32_t pair = glyph->FindKerningPair(right);
    // Each pair holds multiplicity values. The pointer goes into the glyph's kernValues and stays
    // valid only while that array is unchanged.
    if (pair >= 0 && glyph->kernValues != nullptr && pair < glyph->kernValues->count)
      return glyph->kernValues->data + int64_t(pair) * glyph->kernValues->multiplicity;
  }
  return nullptr;
}

void WPREVIEW::BuildSecondLine() {
  std::fill(secondSequence, secondSequence + std::max(secondCount, 0), GLYPH_SLOT{});
  secondCount = 0;
  if (font == nullptr || secondText[0] == 0) return;
  // Line breaks are read as such and dropped with the other non-glyphs,
  // so that a "\n" does not swallow the characters after it.
  const int32_t n = std::clamp(font->ParseGlyphTextW(secondText, parsed_, kMaxGlyphs, nullptr, -1, 1), 0, kMaxGlyphs);
  for (int32_t i = 0; i < n; i++)
    if (ValidGlyph(font, parsed_[i])) secondSequence[secondCount++].glyphIndex = parsed_[i];
}

void WPREVIEW::Relayout() {
  if (font == nullptr) return;
  // Layout runs on a copy of the paint view, with an unattached canvas and RUN_LAYOUT_ONLY, so
  // only the layout entries are filled.
  VIEWPORT copy = PaintView();
  const RECT client = ClientRect();
  LONGRECT rect(client.left, client.top, client.right, client.bottom);
  // Room kept for the vertical bar, so that showing it does not rewrap.
  if (wrap && !verticalBarShown) rect.right -= GetSystemMetrics(SM_CXVSCROLL);
  rect.right -= 40;
  GLYPH_RUN_OPTIONS options;
  options.flags = RUN_LAYOUT_ONLY | RUN_LINE_BREAKS;
  if (rightToLeft) options.flags |= RUN_RIGHT_TO_LEFT;
  if (measurementLine) options.flags |= RUN_MEASURE_AT_LINE;
  if (wrap) options.flags |= RUN_WRAP;
  options.skipIndex = -1;
  options.highlightColor = 0;
  options.normalColor = 0;
  CANVAS unattached;
  // There is room for one entry past the last glyph, which the layout fills with where the text
  // ends.
  PaintGlyphPreview(copy, unattached, rect, sequence, sequenceCount, font, layout, kMaxGlyphs + 1, options);
  layoutCount = sequenceCount;
  if (layoutCount == 0) {
    // The entry after the last holds where the (empty) text starts.
    layout[0] = LAYOUT_ITEM{};
    layout[0].originX = layout[0].endX = scaleMap->originX;
    layout[0].baseline = scaleMap->originY;
  }
  MeasureTextWidth();
}

int32_t WPREVIEW::MeasureTextWidth() {
  // The width spans from the leftmost origin to the rightmost end. Origins 10 and 40 with ends 60
  // and 250 give 240.
  int32_t right = 0, left = 65536;
  for (int32_t i = 0; i < layoutCount; i++) {
    right = std::max(right, layout[i].endX);
    left = std::min(left, layout[i].originX);
  }
  textWidth = layoutCount > 0 ? right - left : 0;
  return textWidth;
}

int32_t WPREVIEW::IsLineStart(int32_t index) const {
  // Index 0 counts as a line start even when the layout is empty.
  if (index == 0) return 1;
  if (index < 0 || index >= layoutCount) return 0;
  return layout[index - 1].line < layout[index].line;
}

int32_t WPREVIEW::IsLineEnd(int32_t index, int32_t ignoreBreaks) const {
  if (index < 0 || index >= layoutCount) return 0;
  if (index == layoutCount - 1) return 1;
  if (layout[index + 1].line > layout[index].line) return 1;
  // Unless ignoreBreaks is set, an item next to a line-break item also ends its line, as well as
  // the last item and one before a wrap.
  if (!ignoreBreaks && (layout[index].glyphIndex == kRunLineBreak || layout[index + 1].glyphIndex == kRunLineBreak))
    return 1;
  return 0;
}

int32_t WPREVIEW::CaretLineBaseline() const {
  for (int32_t i = 0; i < layoutCount; i++)
    if (layout[i].line == caretLine) return layout[i].baseline;
  // If no item is on caretLine, the first entry's baseline is used; Relayout fills that entry even
  // for an empty text.
  return layout[0].baseline;
}

// ---- Related glyphs ----------------------------------------------------------

void WPREVIEW::CollectRelatedGlyphs() {
  // All lists and bounds are cleared first, so each early return leaves them empty.
  for (EXARRAY<int32_t>* list : {&leftKeyedClasses, &rightKeyedClasses, &leftMemberClasses, &rightMemberClasses,
                                 &leftClassMembers, &rightClassMembers, &rightMemberOffsets})
    list->RemoveAll();
  leftMembersBounds = LONGRECT();
  rightMembersBounds = LONGRECT();
  if (font == nullptr || caret < 0 || caret >= layoutCount) return;
  const int32_t g = layout[caret].glyphIndex;
  if (!ValidGlyph(font, g)) return;
  // In METRICS_MODE, leftKeyedClasses gets the caret glyph's '.' classes. rightKeyedClasses gets
  // glyphs, not classes: those whose first component is the caret glyph, found in one pass over
  // the font.
  if (mode == METRICS_MODE) {
    font->FindGlyphClasses(&leftKeyedClasses, g, &leftMemberClasses, '.');
    for (int32_t i = 0; i < font->GlyphCount(); i++) {
      const GLYPH* other = font->GetGlyph(i);
      if (other != nullptr && other->components != nullptr && other->components->count > 0 &&
          other->components->data[0].glyphIndex == g)
        rightKeyedClasses.Append(&i, 1);
    }
    return;
  }
  // In kerning mode this needs a right neighbour on the same line, without a break between the
  // two.
  if (mode != KERNING_MODE || IsLineEnd(caret, 0)) return;
  const int32_t r = layout[caret + 1].glyphIndex;
  if (!ValidGlyph(font, r)) return;
  // Filters the list in place, keeping order, and drops classes not enabled for the side.
  auto keepSide = [&](EXARRAY<int32_t>& list, bool left) {
    int32_t kept = 0;
    for (int32_t i = 0; i < list.count; i++) {
      const int32_t c = list.data[i];
      const bool ok = c >= 0 && c < classFlagRecords.count &&
                      (left ? classFlagRecords.data[c].left : classFlagRecords.data[c].right);
      if (ok) list.data[kept++] = c;
    }
    list.Delete(kept, list.count - kept, false);
  };
  VIEWPORT record(currentMaster, nullptr, 0, nullptr, 0, 0);
  const double slant = run_metrics::FontSlant(*font);
  auto membersOf = [&](int32_t cls, int32_t key, EXARRAY<int32_t>& out) {
    font->GetClassMembers(&out, font->classes.data[cls]);
    int32_t kept = 0;
    for (int32_t i = 0; i < out.count; i++)
      if (out.data[i] != key) out.data[kept++] = out.data[i];
    out.Delete(kept, out.count - kept, false);
  };
  auto unite = [](LONGRECT& into, const SHORTRECT& box, int32_t dx) {
    if (!box.IsEmpty()) into.Union(LONGRECT(box.left + dx, box.top, box.right + dx, box.bottom));
  };
  // 1 - 3: the left glyph's classes.
  font->FindGlyphClasses(&leftKeyedClasses, g, &leftMemberClasses, '_');
  keepSide(leftKeyedClasses, true);
  // Only the first kept keyed class supplies members and bounds.
  if (leftKeyedClasses.count > 0) {
    membersOf(leftKeyedClasses.data[0], g, leftClassMembers);
    for (int32_t i = 0; i < leftClassMembers.count; i++) {
      const GLYPH* m = font->GetGlyph(leftClassMembers.data[i]);
      SHORTRECT box;
      if (m != nullptr) unite(leftMembersBounds, m->GetBounds(&record, box, font->glyphs, slant, 0), 0);
    }
  }
  keepSide(leftMemberClasses, true);
  // 4 - 6: the right glyph's.
  font->FindGlyphClasses(&rightKeyedClasses, r, &rightMemberClasses, '_');
  keepSide(rightKeyedClasses, false);
  if (rightKeyedClasses.count > 0) {
    membersOf(rightKeyedClasses.data[0], r, rightClassMembers);
    const GLYPH* left = font->GetGlyph(g);
    const int32_t own = left->FindKerningPair(r);
    // The left glyph's own pair with r, at the current master, is the base. Without that pair the
    // base is 0.
    const int32_t base = own >= 0 ? left->GetKerningValue(own, currentMaster, nullptr) : 0;
    for (int32_t i = 0; i < rightClassMembers.count; i++) {
      const int32_t member = rightClassMembers.data[i];
      int32_t offset = 0;
      // Each member is shifted by its own pair's difference from the base. Base -50 and a member
      // pair of -30 give +20; a member without its own pair gets 0.
      if (showReferences && lockDependences != 0) {
        const int32_t p = left->FindKerningPair(member);
        if (p >= 0) offset = left->GetKerningValue(p, currentMaster, nullptr) - base;
      }
      rightMemberOffsets.Append(&offset, 1);
      const GLYPH* m = font->GetGlyph(member);
      SHORTRECT box;
      if (m != nullptr) unite(rightMembersBounds, m->GetBounds(&record, box, font->glyphs, slant, 0), offset);
    }
  }
  keepSide(rightMemberClasses, false);
}

int32_t WPREVIEW::ShowsGlyph(int32_t glyph, int32_t* isCaret) const {
  auto uses = [&](int32_t item) {
    if (item == glyph) return true;
    const GLYPH* g = font != nullptr ? font->GetGlyph(item) : nullptr;
    return g != nullptr && g->HasComponentOf(glyph);
  };
  int32_t flag = 0;
  for (int32_t i = 0; i < layoutCount; i++) {
    // isCaret reports whether the first matching layout item is the caret item. A match among
    // class members reports 0.
    flag = i == caret;
    if (uses(layout[i].glyphIndex)) {
      if (isCaret != nullptr) *isCaret = flag;
      return 1;
    }
  }
  if (isCaret != nullptr) *isCaret = 0;
  for (const EXARRAY<int32_t>* list : {&leftClassMembers, &rightClassMembers})
    for (int32_t i = 0; i < list->count; i++)
      if (uses(list->data[i])) return 1;
  return 0;
}

void WPREVIEW::ValidateCaret() {
  if (caret < 0 || font == nullptr) return;
  // The caret is cleared when it lies beyond the layout or on a non-glyph such as a line break.
  if (caret >= layoutCount || !ValidGlyph(font, layout[caret].glyphIndex)) SetCaret(-1, 0);
}

std::string NewMetricsWindowText(const FONT& font, const int32_t* glyphs, int32_t count) {
  std::string out;
  if (glyphs == nullptr) return out;
  int32_t written = 0;
  // Missing glyphs are skipped without counting, and at most kMaxGlyphs glyphs are written.
  for (int32_t i = 0; i < count && written < WPREVIEW::kMaxGlyphs; i++) {
    const GLYPH* g = font.GetGlyph(glyphs[i]);
    if (g == nullptr) continue;
    written++;
    const int32_t cell = font.GlyphToCell(glyphs[i]);
    auto character = [&](int32_t c) {
      const char ch = char(static_cast<unsigned char>(c));
      out.push_back(ch);
      // Backslash and slash are doubled, as in PastedMetricsText, so they read as plain
      // characters.
      if (ch == '\\' || ch == '/') out.push_back(ch);
    };
    auto byName = [&] {
      out.push_back('/');
      out += g->name != nullptr ? g->name : "";
      // The blank ends the name before a following character.
      out.push_back(' ');
    };
    const bool inRange = cell >= 32 && cell <= 255;
    // A cell code from 32 to 255 is written as one byte under these font modes. Otherwise the
    // first Unicode value is written in hex, and failing that, the glyph's name.
    if (font.mode == 1 && font.encoding != nullptr && (font.encoding_id == 1 || font.encoding_id == 2) && inRange) {
      character(cell);
    } else if (font.mode == 3 && inRange) {
      character(cell);
    } else if ((font.mode == 2 || font.mode == 3) && g->GetUnicode(0) != 0xFFFF && g->GetUnicode(0) > 0) {
      char hex[16];
      // The blank ends the value before a following character that reads
      // as a hexadecimal digit.
      std::snprintf(hex, sizeof hex, "\\%.4X ", uint32_t(g->GetUnicode(0)));
      // Uppercase digits are used here, and a blank always follows, even after the last glyph.
      out += hex;
    } else {
      byName();
    }
  }
  return out;
}
