// Copying a font's font-wide data into another font and comparing it: the
// Font Info dialog's working copy, its restore on Cancel and its check on
// OK of whether anything changed.
#include <cstring>

#include "model/base/strings.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/font/tt_custom_table.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/options/hinting_params.h"
#include "model/outline/contour.h"

namespace {

// The target's encoding becomes a copy of the source's: made when missing,
// freed when the source has none.
void CopyEncoding(ENCODING*& target, const ENCODING* source) {
  // With no source encoding the target is freed and nulled, so both fonts end up without one;
  // deleting a null target does nothing.
  if (source == nullptr) {
    delete target;
    target = nullptr;
    return;
  }
  // An existing target object is kept and refilled through Assign, so only a missing one is
  // allocated.
  if (target == nullptr) target = new ENCODING();
  target->Assign(source);
}

// Two nulls count as equal, and a null never equals a non-null text, not even an empty one;
// otherwise the bytes are compared up to the terminator.
bool SameText(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}

// Compares n whole elements byte by byte. A count of zero or less counts as equal without reading
// either pointer, so empty buffers with null data compare equal.
template <class T>
bool SameItems(const T* a, const T* b, int32_t n) {
  return n <= 0 || std::memcmp(a, b, size_t(n) * sizeof(T)) == 0;
}

// Field by field: the record has padding, which a copy need not carry.
bool SameHinting(const PS_HINTING& a, const PS_HINTING& b) {
  // Each array is compared over its fixed count of entries (6 matrix values, 14 blue values, 10
  // other blues, 12 snap stems per direction), and each scalar with ==.
  return SameItems(a.font_matrix, b.font_matrix, 6) && a.force_bold == b.force_bold &&
         SameItems(a.blue_values, b.blue_values, 14) && SameItems(a.other_blues, b.other_blues, 10) &&
         SameItems(a.family_blues, b.family_blues, 14) &&
         SameItems(a.family_other_blues, b.family_other_blues, 10) && a.blue_scale == b.blue_scale &&
         a.blue_shift == b.blue_shift && a.blue_fuzz == b.blue_fuzz && a.std_hstem == b.std_hstem &&
         a.std_vstem == b.std_vstem && SameItems(a.stem_snap_h, b.stem_snap_h, 12) &&
         SameItems(a.stem_snap_v, b.stem_snap_v, 12) && a.bbox.left == b.bbox.left &&
         a.bbox.top == b.bbox.top && a.bbox.right == b.bbox.right && a.bbox.bottom == b.bbox.bottom &&
         a.average_width == b.average_width && a.max_width == b.max_width &&
         a.default_width == b.default_width && a.ascender == b.ascender && a.descender == b.descender &&
         a.x_height == b.x_height && a.cap_height == b.cap_height;
}

// Works the same way for the PCLT record. The text fields are compared over their full 16, 8 and 6
// entries, so bytes after a terminator count as well.
bool SamePclt(const PCLT_INFO& a, const PCLT_INFO& b) {
  return a.font_number == b.font_number && a.pitch == b.pitch && a.x_height == b.x_height &&
         a.style == b.style && a.type_family == b.type_family && a.cap_height == b.cap_height &&
         a.symbol_set == b.symbol_set && SameItems(a.typeface, b.typeface, 16) &&
         SameItems(a.character_complement, b.character_complement, 8) &&
         SameItems(a.file_name, b.file_name, 6) && a.stroke_weight == b.stroke_weight &&
         a.width_type == b.width_type && a.serif_style == b.serif_style && a.present == b.present;
}

// The counts are checked first, so the loops below read the same number of axes and masters on
// both sides. They stop at 4 axes and 16 masters whatever the counts say.
bool SameDesignSpace(const MM_DESIGN_SPACE& a, const MM_DESIGN_SPACE& b) {
  if (a.axis_count != b.axis_count || a.master_count != b.master_count) return false;
  for (int32_t i = 0; i < a.axis_count && i < 4; i++) {
    const MM_AXIS* x = a.axes[i];
    const MM_AXIS* y = b.axes[i];
    // An axis missing on both sides counts as equal and its maps are skipped; an axis missing on
    // one side only is a difference.
    if (x == nullptr || y == nullptr) {
      if (x != y) return false;
      continue;
    }
    // strncmp over the buffer size stays bounded even when a full buffer has no terminator, and it
    // ignores bytes after a terminator.
    if (std::strncmp(x->name, y->name, sizeof x->name) != 0 ||
        std::strncmp(x->short_name, y->short_name, sizeof x->short_name) != 0 ||
        std::strncmp(x->type, y->type, sizeof x->type) != 0 || x->y_map.count != y->y_map.count)
      return false;
    for (int32_t k = 0; k < x->y_map.count; k++)
      if (x->y_map.data[k].x != y->y_map.data[k].x || x->y_map.data[k].y != y->y_map.data[k].y) return false;
    // Each axis has its own design map size, and at most 10 points of the map are compared.
    if (a.map_size[i] != b.map_size[i]) return false;
    for (int32_t k = 0; k < a.map_size[i] && k < 10; k++)
      if (a.design_map[i][k].x != b.design_map[i][k].x || a.design_map[i][k].y != b.design_map[i][k].y)
        return false;
  }
  // Each master in use must match in its name and, byte by byte, in its 4 coordinates.
  for (int32_t j = 0; j < a.master_count && j < 16; j++) {
    if (std::strncmp(a.masters[j].name, b.masters[j].name, sizeof a.masters[j].name) != 0) return false;
    if (!SameItems(a.masters[j].coordinates, b.masters[j].coordinates, 4)) return false;
  }
  return true;
}

bool SameGuides(const GLYPH_GUIDES* a, const GLYPH_GUIDES* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->masters != b->masters) return false;
  for (int32_t direction : {1, 2}) {
    EXARRAY<SHINT>* x = a->Guides(direction);
    EXARRAY<SHINT>* y = b->Guides(direction);
    // Counts and multiplicity must match before the entries are indexed, so the loops stay inside
    // both arrays. Every one of an entry's values is compared with the element type's ==.
    if (x->count != y->count || x->multiplicity != y->multiplicity) return false;
    for (int32_t i = 0; i < x->count; i++)
      for (int32_t m = 0; m < x->multiplicity; m++)
        if (!(x->At(i)[m] == y->At(i)[m])) return false;
    // Extras are compared by name and colour only, and a null extra equals only a null one at the
    // same position.
    const EXARRAY<GUIDE_EXTRA*>& p = a->Extras(direction);
    const EXARRAY<GUIDE_EXTRA*>& q = b->Extras(direction);
    if (p.count != q.count) return false;
    for (int32_t i = 0; i < p.count; i++) {
      const GUIDE_EXTRA* e = p.data[i];
      const GUIDE_EXTRA* f = q.data[i];
      if (e == nullptr || f == nullptr) {
        if (e != f) return false;
        continue;
      }
      if (std::strncmp(e->name, f->name, sizeof e->name) != 0 || e->colour != f->colour) return false;
    }
  }
  return true;
}

}  // namespace

// A null source is refused, and so is the font itself, since a self-copy would free each member
// before reading it.
void FONT::CopyFrom(const FONT* source, int32_t withGlyphs) {
  if (source == nullptr || source == this) return;
  // 1. The global mask.
  delete global_mask;
  global_mask = nullptr;
  if (source->global_mask != nullptr) {
    global_mask = new CONTOUR(1);
    global_mask->Copy(source->global_mask);
  }
  // 2. Default character and design space.
  StrAssign(&default_character, source->default_character);
  design_space->Copy(*source->design_space);
  // 3. The encodings; the records, the hinting values of every master.
  if (encoding != nullptr || source->encoding != nullptr) CopyEncoding(encoding, source->encoding);
  info.Assign(source->info);
  ttinfo.Assign(source->ttinfo, TTINFO_ALL);
  collection.Assign(&source->collection);
  // This reads info after the assignment above, so it takes the source's weight vector rather than
  // this font's old one.
  saved_weight_vector = info.weight_vector;
  hinting_sets = source->hinting_sets;
  pending_upm = -1;
  // Unlike the main encoding, the saved one always goes through CopyEncoding, which also frees it
  // when the source has none.
  CopyEncoding(saved_encoding, source->saved_encoding);
  // 4. Note, dictionary and custom data.
  StrAssign(&note, source->note);
  StrAssign(&customdict, source->customdict);
  customdata.Assign(source->customdata.data(), source->customdata.size());
  // 5. The stored binary tables, in order.
  for (int32_t i = 0; i < truetypetables.count; i++) delete truetypetables.data[i];
  truetypetables.RemoveAll();
  for (int32_t i = 0; i < source->truetypetables.count; i++) {
    const TT_CUSTOM_TABLE* from = source->truetypetables.data[i];
    // A null source entry is not carried over, so the copied list can be shorter than the
    // source's.
    if (from == nullptr) continue;
    auto* table = new TT_CUSTOM_TABLE();
    table->tag = from->tag;
    table->SetData(from->data, from->size);
    table->extra = from->extra;
    truetypetables.Append(&table, 1);
  }
  // 6. The font's own parameters, classes, flags and guides.
  delete hinting_params;
  // The old object was deleted above. It is replaced by a copy-constructed one, or left null when
  // the source has none.
  hinting_params = source->hinting_params != nullptr ? new HINTING_PARAMS(*source->hinting_params) : nullptr;
  CopyClasses(source, 0x1000);
  export_flags = source->export_flags;
  if (source->guides == nullptr) {
    delete guides;
    guides = nullptr;
  } else {
    // An existing guides object is kept and refilled. A missing one is made with the source's
    // master count before Assign.
    if (guides == nullptr) guides = new GLYPH_GUIDES(source->guides->masters);
    guides->Assign(source->guides);
  }
  encoding_id = source->encoding_id;
  instances.Assign(&source->instances);
  axis_records.Assign(&source->axis_records);
  pclt = source->pclt;
  // The modified state is cleared here and set again at the end, after the glyphs when they are
  // copied, so the target always ends up marked modified.
  SetModified(0);
  // 7. The glyphs and their maps; the undo history goes with the glyphs it
  // was about.
  if (withGlyphs) {
    if (undo != nullptr) undo->Clear();
    mode = source->mode;
    unicode_table.Assign(source->unicode_table.data(), source->unicode_table.size());
    unicode_pairs.Assign(&source->unicode_pairs);
    cells->Assign(source->cells);
    last_cell = source->last_cell;
    // Names change along with the glyphs, so the name index is dropped before any glyph is
    // removed.
    InvalidateNameIndex();
    // Each old glyph is announced as removed before it is deleted. Its slot is nulled so that
    // nothing reads a freed pointer before RemoveAll.
    for (int32_t i = 0; i < GlyphCount(); i++) {
      NotifyGlyphRemoved(i);
      delete glyphs->data[i];
      glyphs->data[i] = nullptr;
    }
    glyphs->RemoveAll();
    // Unlike the tables, null source slots stay null here. Each glyph keeps its source index, so
    // the copied unicode table and cells still line up.
    for (int32_t i = 0; i < source->GlyphCount(); i++) {
      const GLYPH* from = source->GetGlyph(i);
      GLYPH* copy = from != nullptr ? new GLYPH(from) : nullptr;
      glyphs->Append(&copy, 1);
    }
  }
  SetModified(1);
}

// Returns 1 only when every compared part matches, and 0 at the first difference. The function
// reads no glyph, mask or encoding object, only encoding_id.
int32_t FONT::SameFontData(const FONT& o) const {
  if (!info.Equals(o.info) || !ttinfo.Equals(o.ttinfo)) return 0;
  if (!SameText(default_character, o.default_character)) return 0;
  if (!SameDesignSpace(*design_space, *o.design_space)) return 0;
  // The hinting values of every master in use.
  if (hinting_sets.force_bold_threshold != o.hinting_sets.force_bold_threshold) return 0;
  // The design spaces already matched, so both fonts have the same master count, and both sets are
  // read over the same masters, at most 16.
  for (int32_t m = 0; m < design_space->master_count && m < 16; m++)
    if (!SameHinting(hinting_sets.masters[m], o.hinting_sets.masters[m])) return 0;
  // Sizes are checked first, so the byte compare never reads past the shorter buffer.
  if (customdata.size() != o.customdata.size() ||
      !SameItems(customdata.data(), o.customdata.data(), int32_t(customdata.size())))
    return 0;
  if (!SameText(note, o.note) || !SameText(customdict, o.customdict)) return 0;
  if (truetypetables.count != o.truetypetables.count) return 0;
  // Tables are compared in order, so the same tables in another order count as a change. A null
  // entry equals only a null one.
  for (int32_t i = 0; i < truetypetables.count; i++) {
    const TT_CUSTOM_TABLE* a = truetypetables.data[i];
    const TT_CUSTOM_TABLE* b = o.truetypetables.data[i];
    if (a == nullptr || b == nullptr ? a != b : !a->Equals(*b)) return 0;
  }
  // Presence must agree before Equals is called on the other font's parameters.
  if ((hinting_params == nullptr) != (o.hinting_params == nullptr)) return 0;
  if (hinting_params != nullptr && !hinting_params->Equals(*o.hinting_params)) return 0;
  if (export_flags != o.export_flags) return 0;
  if (!SameGuides(guides, o.guides)) return 0;
  if (axis_records.count != o.axis_records.count) return 0;
  // Axis records are compared as raw bytes over the whole record.
  for (int32_t i = 0; i < axis_records.count; i++)
    if (std::memcmp(axis_records.data[i].bytes, o.axis_records.data[i].bytes, sizeof(AXIS_RECORD)) != 0) return 0;
  if (!SamePclt(pclt, o.pclt)) return 0;
  if (instances.count != o.instances.count) return 0;
  for (int32_t i = 0; i < instances.count; i++) {
    const PRIMARY_INSTANCE& a = instances.data[i];
    const PRIMARY_INSTANCE& b = o.instances.data[i];
    if (!SameItems(a.coordinates, b.coordinates, 4) || std::strncmp(a.name, b.name, sizeof a.name) != 0) return 0;
  }
  // Class names are compared as text, in order, with nulls handled as in SameText.
  if (classes.count != o.classes.count) return 0;
  for (int32_t i = 0; i < classes.count; i++)
    if (!SameText(classes.data[i], o.classes.data[i])) return 0;
  if (class_flags.size() != o.class_flags.size() ||
      !SameItems(class_flags.data(), o.class_flags.data(), int32_t(class_flags.size())) ||
      class_metrics_flags.size() != o.class_metrics_flags.size() ||
      !SameItems(class_metrics_flags.data(), o.class_metrics_flags.data(), int32_t(class_metrics_flags.size())))
    return 0;
  if (encoding_id != o.encoding_id) return 0;
  return 1;
}

// Resets the TrueType hinting record for the font's upm. Only glyphs for which Present(0x2000)
// holds then have their caches freed and are marked modified.
void FONT::ClearTrueTypeHinting() {
  ttinfo.ClearHinting(info.upm);
  for (int32_t i = 0; i < GlyphCount(); i++) {
    GLYPH* glyph = GetGlyph(i);
    if (glyph == nullptr || !glyph->Present(0x2000)) continue;
    glyph->FreeCaches();
    glyph->SetModified(1);
  }
  SetModified(1);
}
