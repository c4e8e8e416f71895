/*
 * Turns one glyph and the font-level values its editor changes into a byte block, and restores
 * them from it. WriteUndoSnapshot writes the glyph part and then the font context into a growable
 * stream, and copies out the bytes it used. ReadUndoSnapshot reads them back in the same order
 * through a READ_CURSOR, which records the reason and offset of the first fault. Optional sections
 * start with a presence byte, and variable runs start with a count checked against the bytes left.
 * The context is parsed whole into a FONT_CONTEXT before ApplyFontContext touches the font, and
 * applying it returns UNDO_CHANGED_* bits for the values that differed.
 */
#include "model/font/undo_snapshot.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"
#include "model/base/strings.h"

namespace {

// The stream's first capacity never goes below this.
constexpr int32_t kMinimumCapacity = 65535;

// The most Unicode values a glyph holds.
constexpr int32_t kMaxUnicodes = 64;

// Uses the design space's master count, or 1 without one, kept within 1 to 16. That is the range
// ParseFontContext accepts. A context is stored only when its count equals this value for the
// target font.
int32_t FontMasters(const FONT* font) {
  const int32_t masters = font->design_space != nullptr ? font->design_space->master_count : 1;
  return std::clamp(masters, 1, 16);
}

// ---- Glyph part ----

int32_t UnicodeCount(const GLYPH& glyph) {
  // With a list, the unicode field is taken as the number of values and clamped to
  // 0..kMaxUnicodes, so it fits the single byte WriteGlyphPart stores it in. Without a list, a
  // nonzero unicode counts as one value and 0 as none.
  if (glyph.unicodeList != nullptr) return std::clamp(glyph.unicode, 0, kMaxUnicodes);
  return glyph.unicode != 0 ? 1 : 0;
}

// A length and the bytes (length 0 for none).
void WriteBlock(BYTESTREAM& stream, const void* bytes, int32_t length) {
  // A null pointer or a negative length is written as length 0, which the readers turn into no
  // block. The stream therefore never holds a length without its bytes.
  if (bytes == nullptr || length < 0) length = 0;
  stream.WriteInt(length);
  if (length > 0) stream.WriteBytes(bytes, length);
}

void WriteText(BYTESTREAM& stream, const char* text) {
  // Only the characters are written, without the terminator; ReadText adds one back. A null text
  // and an empty text both go out as length 0.
  WriteBlock(stream, text, text != nullptr ? int32_t(std::strlen(text)) : 0);
}

// Writes the fields in exactly the order ReadGlyphPart reads them, so any field added, dropped or
// moved here must change there too. Per-master loops run over masterCount, which the reader
// recovers from the snapshot written first.
void WriteGlyphPart(const GLYPH& glyph, BYTESTREAM& stream) {
  const int32_t masters = glyph.masterCount;
  // Presence byte: with 0, ReadGlyphPart would give null without failing, but this writer always
  // writes 1.
  stream.WriteByte(1);
  glyph.WriteSnapshot(stream);
  glyph.WriteSelection(&stream);
  glyph.WriteFlagBits(&stream);
  stream.WriteInt(glyph.modified);
  // Links.
  if (glyph.hints != nullptr && glyph.Present(0x100 | 0x200)) {
    stream.WriteByte(1);
    glyph.hints->WriteLinks(stream);
  } else {
    stream.WriteByte(0);
  }
  // Mask.
  if (glyph.mask != nullptr) {
    stream.WriteByte(1);
    // Mask order: weights, outline, one x and y per master, then the mask's selection.
    glyph.maskWeights.Get().Write(stream);
    glyph.mask->Write(&stream);
    for (int32_t m = 0; m < masters; m++) {
      stream.WriteInt(glyph.maskMetrics[m].x);
      stream.WriteInt(glyph.maskMetrics[m].y);
    }
    glyph.mask->WriteSelection(&stream);
  } else {
    stream.WriteByte(0);
  }
  if (glyph.Present(0x40)) {
    stream.WriteByte(1);
    glyph.WriteImage(stream);
  } else {
    stream.WriteByte(0);
  }
  stream.WriteInt(int32_t(glyph.status));
  const int32_t unicodes = UnicodeCount(glyph);
  // One byte is enough because UnicodeCount never exceeds kMaxUnicodes.
  stream.WriteByte(unicodes);
  for (int32_t i = 0; i < unicodes; i++) stream.WriteInt(glyph.GetUnicode(i));
  glyph.bitmaps.Write(stream);
  WriteText(stream, glyph.note);
  WriteText(stream, glyph.customDict);
  WriteBlock(stream, glyph.sketch.get(), glyph.sketchLength);
  stream.WriteInt(glyph.classes.count);
  for (int32_t i = 0; i < glyph.classes.count; i++) stream.WriteInt(glyph.classes.data[i]);
  if (glyph.anchors != nullptr) {
    stream.WriteByte(1);
    glyph.anchors->Write(stream);
    glyph.anchors->WritePositions(stream, masters);
    glyph.anchors->WriteColours(stream);
  } else {
    stream.WriteByte(0);
  }
  stream.WriteInt(glyph.mark);
  WriteBlock(stream, glyph.customData.get(), glyph.customDataLength);
  stream.WriteInt(glyph.rpoint.x);
  stream.WriteInt(glyph.rpoint.y);
  // Any nonzero maskEditing is stored as 1.
  stream.WriteInt(glyph.maskEditing != 0 ? 1 : 0);
  for (int32_t m = 0; m < masters; m++) stream.WriteInt(glyph.vsb[m]);
  stream.WriteInt(glyph.handleNode);
  stream.WriteInt(glyph.handlePart);
  if (glyph.guides != nullptr) {
    stream.WriteByte(1);
    glyph.guides->WriteExtras(stream);
  } else {
    stream.WriteByte(0);
  }
  const EXARRAY<NOTE>& notes = glyph.notes.Get();
  stream.WriteInt(notes.count);
  for (int32_t i = 0; i < notes.count; i++) notes.data[i].Write(stream, masters);
}

// A length read as a count of bytes that must still be in the stream.
bool ReadLength(READ_CURSOR& c, int32_t* length) {
  *length = c.ReadCount(kReasonTextLength, 1);
  // Callers fail on this flag alone, before any bytes of the text or block are read.
  return !c.stream.IsOverrun();
}

// A text of the length read, as an owned copy; none for length 0.
bool ReadText(READ_CURSOR& c, char** text) {
  int32_t n = 0;
  if (!ReadLength(c, &n)) return false;
  if (n == 0) return true;
  // One extra byte holds the terminator set below. The size is widened before adding 1, so a
  // length near INT32_MAX cannot wrap.
  std::unique_ptr<char[]> buffer(new char[size_t(n) + 1]);
  c.stream.ReadBytes(buffer.get(), n);
  buffer[size_t(n)] = 0;
  // Any earlier text is freed before the new copy replaces it. For length 0 the earlier text is
  // kept, because of the early return above.
  StrFree(text);
  *text = StrDup(buffer.get());
  return true;
}

// A block of the length read, as an owned copy; none for length 0.
bool ReadBlock(READ_CURSOR& c, std::unique_ptr<uint8_t[]>* block, int32_t* length) {
  int32_t n = 0;
  if (!ReadLength(c, &n)) return false;
  // Cleared before the length test, so length 0 leaves an empty block and length 0 instead of the
  // earlier contents.
  block->reset();
  *length = 0;
  if (n == 0) return true;
  *block = std::make_unique_for_overwrite<uint8_t[]>(size_t(n));
  c.stream.ReadBytes(block->get(), n);
  *length = n;
  return true;
}

// Reads the glyph part into a new glyph. *failed is set, with the fault in
// the cursor, when the glyph snapshot or any later field is damaged or runs
// past the end; a part that holds no glyph gives null without failing.
std::unique_ptr<GLYPH> ReadGlyphPart(READ_CURSOR& c, bool* failed) {
  BYTESTREAM& stream = c.stream;
  *failed = false;
  // at holds the offset where the current run of fields starts. Check and fields() report a fault
  // at that offset, and it is moved forward before each new run.
  int32_t at = c.Mark();
  const uint8_t presence = stream.ReadByte();
  if (!c.Check(kReasonUndoField, at)) {
    *failed = true;
    return nullptr;
  }
  // Presence 0 means no glyph: null, with *failed still false.
  if (presence == 0) return nullptr;
  auto glyph = std::make_unique<GLYPH>(1);
  // Every failure after the glyph exists returns through here, and the partly built glyph is freed
  // with its unique_ptr.
  auto fail = [&]() {
    *failed = true;
    return std::unique_ptr<GLYPH>();
  };
  // A run of plain fields from at on: the fault names where it begins.
  auto fields = [&]() { return c.Check(kReasonUndoField, at); };
  // The snapshot comes first because it sets masterCount. Every per-master loop below reads that
  // many entries.
  if (!glyph->ReadSnapshot(c)) return fail();
  const int32_t masters = glyph->masterCount;
  if (!glyph->ReadSelection(c) || !glyph->ReadFlagBits(c)) return fail();
  at = c.Mark();
  // Kept aside and applied through SetModified only at the end, after every other field has been
  // read.
  const int32_t modified = stream.ReadInt();
  // Links.
  const bool links = stream.ReadByte() != 0;
  if (!fields()) return fail();
  if (links) {
    // Hints are created for the snapshot's masters only when the glyph has none yet.
    if (glyph->hints == nullptr) glyph->hints = std::make_unique<GLYPH_HINTS>(masters);
    if (!glyph->hints->ReadLinks(c)) return fail();
  }
  // Mask.
  at = c.Mark();
  const bool hasMask = stream.ReadByte() != 0;
  if (!fields()) return fail();
  if (hasMask) {
    // The mask is built in locals and moved into the glyph only after its weights, outline,
    // metrics and selection have all been read.
    WEIGHTVECTOR weights;
    if (!weights.Read(c)) return fail();
    auto mask = std::make_unique<CONTOUR>(1);
    if (!mask->Read(c)) return fail();
    SHORTPOINT metrics[16];
    // Starts from the glyph's own 16 metrics, so entries past masters keep their values and only
    // the first masters entries are overwritten.
    std::copy(glyph->maskMetrics, glyph->maskMetrics + 16, metrics);
    at = c.Mark();
    for (int32_t m = 0; m < masters; m++) {
      metrics[m].x = int16_t(stream.ReadInt());
      metrics[m].y = int16_t(stream.ReadInt());
    }
    if (!fields() || !mask->ReadSelection(c)) return fail();
    glyph->maskWeights.Edit().Copy(&weights);
    std::copy(metrics, metrics + 16, glyph->maskMetrics);
    glyph->mask = std::move(mask);
  }
  // Background image.
  at = c.Mark();
  const bool hasImage = stream.ReadByte() != 0;
  if (!fields()) return fail();
  if (hasImage && !glyph->ReadImage(c)) return fail();
  at = c.Mark();
  glyph->status = uint32_t(stream.ReadInt());
  if (!fields()) return fail();
  at = c.Mark();
  const int32_t unicodes = stream.ReadByte();
  // The count is checked against kMaxUnicodes before any value is read; AddUnicode then adds each
  // value in turn.
  if (!c.CheckCount(kReasonUnicodeCount, at, unicodes, 1, kMaxUnicodes)) return fail();
  for (int32_t i = 0; i < unicodes; i++) glyph->AddUnicode(stream.ReadInt());
  if (!glyph->bitmaps.Read(c)) return fail();
  if (!ReadText(c, &glyph->note) || !ReadText(c, &glyph->customDict)) return fail();
  if (!ReadBlock(c, &glyph->sketch, &glyph->sketchLength)) return fail();
  // Each class index takes at least one byte, and the overrun test below stops a count that cannot
  // fit in the bytes left.
  const int32_t classes = c.ReadCount(kReasonClassCount, 1);
  if (stream.IsOverrun()) return fail();
  // Any classes the new glyph already has are dropped, so only the stored ones remain.
  glyph->classes.RemoveAll();
  for (int32_t i = 0; i < classes; i++) {
    const int32_t index = stream.ReadInt();
    glyph->classes.Append(&index, 1);
  }
  at = c.Mark();
  const bool hasAnchors = stream.ReadByte() != 0;
  if (!fields()) return fail();
  if (hasAnchors) {
    if (glyph->anchors == nullptr) glyph->anchors = std::make_unique<GLYPH_ANCHORS>();
    if (!glyph->anchors->Read(c) || !glyph->anchors->ReadPositions(c) || !glyph->anchors->ReadColours(c))
      return fail();
  }
  at = c.Mark();
  glyph->mark = uint16_t(stream.ReadInt());
  if (!fields() || !ReadBlock(c, &glyph->customData, &glyph->customDataLength)) return fail();
  at = c.Mark();
  glyph->rpoint.x = int16_t(stream.ReadInt());
  glyph->rpoint.y = int16_t(stream.ReadInt());
  // Any nonzero stored value becomes 1, matching how it was written.
  glyph->maskEditing = stream.ReadInt() != 0 ? 1 : 0;
  for (int32_t m = 0; m < masters; m++) glyph->vsb[m] = int16_t(stream.ReadInt());
  glyph->handleNode = stream.ReadInt();
  glyph->handlePart = stream.ReadInt();
  const bool hasGuides = stream.ReadByte() != 0;
  if (!fields()) return fail();
  if (hasGuides) {
    if (glyph->guides == nullptr) glyph->guides = std::make_unique<GLYPH_GUIDES>(masters);
    if (!glyph->guides->ReadExtras(c)) return fail();
  }
  // Each note is at least its text length and one byte per coordinate.
  const int32_t notes = c.ReadCount(kReasonNoteCount, 1 + 2 * masters);
  if (stream.IsOverrun()) return fail();
  // Reserved once, since the count has already been bounded by the bytes left.
  if (notes > 0) glyph->notes.Edit().Reserve(notes);
  for (int32_t i = 0; i < notes; i++) {
    NOTE note;
    // c.item is set to the note's index while note.Read runs, so a fault inside it names that
    // note. It is then restored, so later faults name the outer item again.
    const int32_t container = c.item;
    c.item = i;
    const bool ok = note.Read(c, masters);
    c.item = container;
    if (!ok) return fail();
    glyph->notes.Edit().Append(&note, 1);
  }
  // Catches an overrun from the last reads that no earlier check covered.
  if (stream.IsOverrun()) return fail();
  glyph->SetModified(uint32_t(modified));
  return glyph;
}

// ---- Font context ----

struct FONT_CONTEXT {
  // Holds a context that has been parsed but not applied, so all of it can be checked before the
  // font changes. Rows are indexed by master, up to 16. blues holds up to 14 values per master and
  // others up to 10, the counts WriteFontContext clamps to and ParseFontContext passes as limits.
  int32_t masters = 1;
  std::unique_ptr<GLYPH_GUIDES> guides;  // none: the font had no guides
  int32_t blueCount = 0;
  int32_t blues[16][14] = {};
  int32_t otherCount = 0;
  int32_t others[16][10] = {};
  int32_t metrics[16][4] = {};  // ascender, descender, x height, cap height
  int32_t measurement = 0;
  std::unique_ptr<CONTOUR> globalMask;  // none: the font had no global mask
};

// For example, a stored blue count of 20 is written as 14, and -3 as 0.
int32_t ClampedCount(int32_t count, int32_t most) { return std::clamp(count, 0, most); }

// False for a damaged or short context, with the fault in the cursor.
// *present is false for presence 0.
bool ParseFontContext(READ_CURSOR& c, FONT_CONTEXT* context, bool* present) {
  // Reads fields in the order WriteFontContext writes them and fills only the context, never a
  // font. Each run of plain reads is followed by a Check at its starting offset.
  BYTESTREAM& stream = c.stream;
  int32_t at = c.Mark();
  const uint8_t presence = stream.ReadByte();
  if (!c.Check(kReasonUndoContext, at)) return false;
  *present = presence != 0;
  if (!*present) return true;
  at = c.Mark();
  const int32_t masters = stream.ReadInt();
  if (!c.Check(kReasonUndoContext, at)) return false;
  // Counts outside 1..16 are refused, because the context's arrays hold 16 rows.
  if (masters < 1 || masters > 16) return c.Fail(kReasonMasterCount, at);
  context->masters = masters;
  at = c.Mark();
  const bool hasGuides = stream.ReadByte() != 0;
  if (!c.Check(kReasonUndoContext, at)) return false;
  if (hasGuides) {
    context->guides = std::make_unique<GLYPH_GUIDES>(masters);
    // Guides are read in two steps, values then extras, as WriteFontContext writes them.
    if (!context->guides->Read(c) || !context->guides->ReadExtras(c)) return false;
  }
  // Each zone takes at least one byte in every master.
  context->blueCount = c.ReadCount(kReasonUndoContext, masters, 14);
  // Stops here if the zone count overran, before the per-master loops read the zones.
  if (stream.IsOverrun()) return false;
  at = c.Mark();
  for (int32_t m = 0; m < masters; m++)
    for (int32_t i = 0; i < context->blueCount; i++) context->blues[m][i] = stream.ReadInt();
  if (!c.Check(kReasonUndoContext, at)) return false;
  context->otherCount = c.ReadCount(kReasonUndoContext, masters, 10);
  if (stream.IsOverrun()) return false;
  at = c.Mark();
  for (int32_t m = 0; m < masters; m++)
    for (int32_t i = 0; i < context->otherCount; i++) context->others[m][i] = stream.ReadInt();
  // Four metrics per master, in the order ascender, descender, x height, cap height.
  for (int32_t m = 0; m < masters; m++)
    for (int32_t k = 0; k < 4; k++) context->metrics[m][k] = stream.ReadInt();
  context->measurement = stream.ReadInt();
  if (!c.Check(kReasonUndoContext, at)) return false;
  at = c.Mark();
  const uint8_t hasMask = stream.ReadByte();
  if (!c.Check(kReasonUndoContext, at)) return false;
  if (hasMask != 0) {
    context->globalMask = std::make_unique<CONTOUR>(1);
    if (!context->globalMask->Read(c)) return false;
  }
  return true;
}

// Outlines with the same masters and the same node bytes.
bool SameOutline(const CONTOUR& a, const CONTOUR& b) {
  // Compares master and node counts first, then each node's header and point count, then every
  // point of every master. The first difference returns false.
  if (a.masterCount != b.masterCount || a.nodeCount != b.nodeCount) return false;
  for (int32_t i = 0; i < a.nodeCount; i++) {
    const NODE* x = a.GetNode(i);
    const NODE* y = b.GetNode(i);
    if (x->header != y->header || x->PointCount() != y->PointCount()) return false;
    for (int32_t j = 0; j < x->PointCount(); j++)
      for (int32_t m = 0; m < a.masterCount; m++)
        if (!(x->Point(a.masterCount, j, m) == y->Point(b.masterCount, j, m))) return false;
  }
  return true;
}

// Guides with the same masters, the same values and the same names and
// colours. (GLYPH_GUIDES::Equals takes two name records as equal only when
// they are one record, which a freshly read copy never is.)
bool SameGuides(const GLYPH_GUIDES& a, const GLYPH_GUIDES& b) {
  // Directions 1 and 2 pair with horizontalExtras and verticalExtras, as chosen below. Values are
  // compared one by one across count × multiplicity entries.
  if (a.masters != b.masters) return false;
  for (int32_t direction : {1, 2}) {
    const EXARRAY<SHINT>* x = a.Guides(direction);
    const EXARRAY<SHINT>* y = b.Guides(direction);
    if (x->count != y->count || x->multiplicity != y->multiplicity) return false;
    // Widened to 64 bits so the product cannot overflow.
    const int64_t values = int64_t(x->count) * x->multiplicity;
    for (int64_t i = 0; i < values; i++)
      if (!(x->data[i] == y->data[i])) return false;
    const EXARRAY<GUIDE_EXTRA*>& p = direction == 1 ? a.horizontalExtras : a.verticalExtras;
    const EXARRAY<GUIDE_EXTRA*>& q = direction == 1 ? b.horizontalExtras : b.verticalExtras;
    if (p.count != q.count) return false;
    for (int32_t i = 0; i < p.count; i++) {
      const GUIDE_EXTRA* e = p.data[i];
      const GUIDE_EXTRA* f = q.data[i];
      // A record present on one side only counts as a difference. Names are compared only up to
      // the size of the name array.
      if ((e == nullptr) != (f == nullptr)) return false;
      if (e != nullptr && (e->colour != f->colour ||
                           std::strncmp(e->name, f->name, sizeof e->name) != 0))
        return false;
    }
  }
  return true;
}

// Used when the context has no guides, so that deleting a font guide object with no guides in it
// is not reported as a change.
bool HasAnyGuide(const GLYPH_GUIDES& guides) {
  return guides.Guides(1)->count > 0 || guides.Guides(2)->count > 0;
}

// Copies a parsed context into the font and returns the change bits. Each value is compared before
// it is overwritten. The loops run over context->masters, which both callers have already matched
// to the font's master count.
uint16_t ApplyFontContext(FONT* font, FONT_CONTEXT* context) {
  uint16_t changes = 0;
  const int32_t masters = context->masters;
  if (context->guides != nullptr) {
    if (font->guides == nullptr) {
      // The font takes ownership of the context's guides, and the context then holds none.
      font->guides = context->guides.release();
      changes |= UNDO_CHANGED_GUIDES;
    } else {
      if (!SameGuides(*font->guides, *context->guides)) changes |= UNDO_CHANGED_GUIDES;
      // Existing guides keep their object and take the context's values through Assign.
      font->guides->Assign(context->guides.get());
    }
  } else if (font->guides != nullptr) {
    if (HasAnyGuide(*font->guides)) changes |= UNDO_CHANGED_GUIDES;
    delete font->guides;
    font->guides = nullptr;
  }
  // For example, a blue count of 6 in the font and 4 in the context sets UNDO_CHANGED_ZONES even
  // when the first 4 values match.
  if (font->info.blue_values_num != context->blueCount) changes |= UNDO_CHANGED_ZONES;
  font->info.blue_values_num = context->blueCount;
  if (font->info.other_blues_num != context->otherCount) changes |= UNDO_CHANGED_ZONES;
  font->info.other_blues_num = context->otherCount;
  for (int32_t m = 0; m < masters; m++) {
    PS_HINTING& target = font->hinting_sets.masters[m];
    for (int32_t i = 0; i < context->blueCount; i++) {
      if (target.blue_values[i] != context->blues[m][i]) changes |= UNDO_CHANGED_ZONES;
      target.blue_values[i] = context->blues[m][i];
    }
    for (int32_t i = 0; i < context->otherCount; i++) {
      if (target.other_blues[i] != context->others[m][i]) changes |= UNDO_CHANGED_ZONES;
      target.other_blues[i] = context->others[m][i];
    }
    int32_t* metrics[4] = {&target.ascender, &target.descender, &target.x_height,
                           &target.cap_height};
    for (int32_t k = 0; k < 4; k++) {
      if (*metrics[k] != context->metrics[m][k]) changes |= UNDO_CHANGED_ZONES;
      *metrics[k] = context->metrics[m][k];
    }
  }
  if (font->measurement != context->measurement) changes |= UNDO_CHANGED_MEASUREMENT;
  font->measurement = context->measurement;
  if (context->globalMask == nullptr) {
    if (font->global_mask != nullptr) changes |= UNDO_CHANGED_GLOBAL_MASK;
    delete font->global_mask;
    font->global_mask = nullptr;
  } else {
    // The font always receives the context's mask object; the bit is set only when the font had
    // none or its outline differs.
    if (font->global_mask == nullptr || !SameOutline(*font->global_mask, *context->globalMask))
      changes |= UNDO_CHANGED_GLOBAL_MASK;
    delete font->global_mask;
    font->global_mask = context->globalMask.release();
  }
  return changes;
}

}  // namespace

// Writes in the order ParseFontContext reads: presence, master count, optional guides, blue and
// other counts with their per-master values, four metrics per master, measurement, optional global
// mask.
void WriteFontContext(const FONT* font, BYTESTREAM& stream) {
  if (font == nullptr) {
    stream.WriteByte(0);
    return;
  }
  const int32_t masters = FontMasters(font);
  stream.WriteByte(1);
  stream.WriteInt(masters);
  if (font->guides != nullptr) {
    stream.WriteByte(1);
    font->guides->Write(stream);
    font->guides->WriteExtras(stream);
  } else {
    stream.WriteByte(0);
  }
  // Counts are clamped to the 14 and 10 entries per master that a context can hold.
  const int32_t blues = ClampedCount(font->info.blue_values_num, 14);
  stream.WriteInt(blues);
  for (int32_t m = 0; m < masters; m++)
    for (int32_t i = 0; i < blues; i++) stream.WriteInt(font->hinting_sets.masters[m].blue_values[i]);
  const int32_t others = ClampedCount(font->info.other_blues_num, 10);
  stream.WriteInt(others);
  for (int32_t m = 0; m < masters; m++)
    for (int32_t i = 0; i < others; i++) stream.WriteInt(font->hinting_sets.masters[m].other_blues[i]);
  for (int32_t m = 0; m < masters; m++) {
    const PS_HINTING& h = font->hinting_sets.masters[m];
    stream.WriteInt(h.ascender);
    stream.WriteInt(h.descender);
    stream.WriteInt(h.x_height);
    stream.WriteInt(h.cap_height);
  }
  stream.WriteInt(font->measurement);
  if (font->global_mask != nullptr) {
    stream.WriteByte(1);
    font->global_mask->Write(&stream);
  } else {
    stream.WriteByte(0);
  }
}

bool ReadFontContext(FONT* font, BYTESTREAM& stream, uint16_t* changes) {
  READ_CURSOR cursor(stream);
  // The cursor's fault details are not passed back; only the result is.
  return ReadFontContext(font, cursor, changes);
}

bool ReadFontContext(FONT* font, READ_CURSOR& cursor, uint16_t* changes) {
  if (changes != nullptr) *changes = 0;
  FONT_CONTEXT context;
  bool present = false;
  if (!ParseFontContext(cursor, &context, &present)) return false;
  // Succeeds without storing when there is no font, no stored context, or a master count that
  // differs from the font's. For example, a context of 2 masters read for a font that now has 3 is
  // not stored.
  if (font == nullptr || !present || context.masters != FontMasters(font)) return true;
  const uint16_t bits = ApplyFontContext(font, &context);
  if (changes != nullptr) *changes = bits;
  return true;
}

uint8_t* WriteUndoSnapshot(const FONT* font, const GLYPH* glyph, int32_t* length) {
  *length = 0;
  if (glyph == nullptr) return nullptr;
  // First capacity is 4 bytes per node per master, kept between kMinimumCapacity and INT32_MAX /
  // 2. For example, 100 nodes and 2 masters give 800, which is raised to 65535; growable lets the
  // stream go past it.
  const int64_t wanted = int64_t(4) * glyph->nodeCount * glyph->masterCount;
  BYTESTREAM stream;
  stream.OpenWrite(int32_t(std::clamp<int64_t>(wanted, kMinimumCapacity, INT32_MAX / 2)));
  stream.growable = 1;
  WriteGlyphPart(*glyph, stream);
  WriteFontContext(font, stream);
  // An overrun while writing gives null with length 0.
  if (stream.IsOverrun()) return nullptr;
  const int32_t used = stream.GetLength();
  // With nothrow, running out of memory returns null with *length still 0 instead of throwing.
  uint8_t* block = new (std::nothrow) uint8_t[size_t(used)];
  if (block == nullptr) return nullptr;
  std::memcpy(block, stream.GetStart(), size_t(used));
  *length = used;
  return block;
}

GLYPH* ReadUndoSnapshot(FONT* font, const uint8_t* block, int32_t length, uint16_t* changes, READ_ERROR* error) {
  if (changes != nullptr) *changes = 0;
  // A null or empty block is reported as cut without reading anything.
  if (block == nullptr || length <= 0) {
    if (error != nullptr) error->Set(kReadErrorCut, kReadPartRecord, -1, 0, -1, kReasonUndoField);
    return nullptr;
  }
  BYTESTREAM stream;
  stream.OpenRead(block, length);
  READ_CURSOR cursor(stream);
  // Copies the cursor's recorded reason and offset into *error.
  auto refuse = [&]() -> GLYPH* {
    if (error != nullptr) *error = cursor.Error();
    return nullptr;
  };
  bool failed = false;
  std::unique_ptr<GLYPH> glyph = ReadGlyphPart(cursor, &failed);
  // The glyph part is read first, and a failure here returns before the context is parsed, so the
  // font is not touched.
  if (failed) return refuse();
  // The whole context is checked before anything of the font changes.
  FONT_CONTEXT context;
  bool present = false;
  if (!ParseFontContext(cursor, &context, &present)) return refuse();
  // The same test as ReadFontContext: the context is stored only into a given font with the same
  // master count.
  if (font != nullptr && present && context.masters == FontMasters(font)) {
    const uint16_t bits = ApplyFontContext(font, &context);
    if (changes != nullptr) *changes = bits;
  }
  // Ownership passes to the caller. A glyph part with presence 0 gives null here, but the context
  // has still been applied.
  return glyph.release();
}
