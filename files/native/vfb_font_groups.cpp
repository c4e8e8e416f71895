/*
 * Reads and writes three record groups of the native font format: the encoding, the design space
 * (axes, maps, masters, instances and per-master PostScript hinting) and kerning pairs. Each
 * reader goes through ReadGroup, which runs a begin step, passes each record to a per-tag handler
 * until the group's end tag or end of file, then runs an end step that checks or completes what
 * was read. A handler that returns 0 fails the read, and the source's fault says where.
 * Design-space records share a VFB_DESIGN_STATE that counts axis names still due and the master
 * that the next name, coordinates or hinting record fills, so those records depend on their order.
 * The wrappers at the end attach the groups to VFB_WRITER and VFB_READER and pass a failure on to
 * them.
 */
#include "files/native/vfb_font_groups.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "files/native/vfb_header_group.h"
#include "files/native/vfb_payload.h"
#include "files/native/vfb_reader.h"
#include "files/native/vfb_records.h"
#include "files/native/vfb_writer.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/base/read_cursor.h"
#include "model/base/strings.h"

using vfb::GetDouble;
using vfb::GetI32;
using vfb::GetU16;
using vfb::PAYLOAD_READER;
using vfb::PAYLOAD_WRITER;
using vfb::PutDouble;
using vfb::PutU16;
using vfb::PutU32;

namespace {

// ---- Encoding ----

void WriteSlots(PAYLOAD_WRITER& w, int32_t tag, const ENCODING& encoding) {
  // Emits one record per slot that has a non-empty name, up to ENCODING_MAX_SLOT: two bytes of
  // slot index, then the name without a terminator. Slot 65 named "A" gives a 3-byte payload.
  std::string record;
  for (int32_t slot = 0; slot < encoding.names.count && slot <= ENCODING_MAX_SLOT; ++slot) {
    const char* name = encoding.names.data[slot];
    if (name == nullptr || *name == 0) continue;
    size_t n = std::strlen(name);
    // Resets the buffer to the two index bytes for each slot, so no earlier name stays behind.
    record.assign(2, '\0');
    PutU16(reinterpret_cast<uint8_t*>(record.data()), uint32_t(slot));
    record.append(name, n);
    w.Raw(tag, record.data(), int32_t(record.size()));
  }
}

// 1500 and 1501: a slot index, then the name. 0 when too short for the index.
int32_t ReadSlot(ENCODING& encoding, const uint8_t* p, int32_t length,
                 EXARRAY<char*>* oldNames) {
  if (length < 2) return 0;
  int32_t slot = GetU16(p);
  // The name is the rest of the payload. The copy into a std::string supplies the terminator that
  // StrAssign needs.
  std::string name(reinterpret_cast<const char*>(p + 2), size_t(length - 2));
  // Only 1500 records pass oldNames. Slots above 255 then go to that list at slot minus 256, so
  // slot 300 lands at index 44 there instead of in the encoding.
  char** target = oldNames != nullptr && slot > 255 ? oldNames->At(slot - 256)
                                                    : encoding.names.At(slot);
  StrAssign(target, name.c_str());
  return 1;
}

// ---- PostScript hinting record, 400 bytes ----

struct Cursor {
  // Exactly one of out and in is set. A non-null out means the walk writes, otherwise it reads.
  uint8_t* out;
  const uint8_t* in;
  size_t at = 0;
  void I32(int32_t& v) {
    if (out) PutU32(out + at, uint32_t(v));
    else v = GetI32(in + at);
    // Offsets advance by the same width in both directions, so a stored record and a loaded record
    // use identical offsets.
    at += 4;
  }
  void I16(int16_t& v) {
    if (out) PutU16(out + at, uint16_t(v));
    else v = int16_t(GetU16(in + at));
    at += 2;
  }
  void Double(double& v) {
    if (out) PutDouble(out + at, v);
    else v = GetDouble(in + at);
    at += 8;
  }
  template <size_t N>
  void I32s(int32_t (&values)[N]) {
    for (int32_t& v : values) I32(v);
  }
};

// One walk for both directions, so the layout is written down once.
void WalkPsHinting(PS_HINTING& h, Cursor& c) {
  // The order of these calls is the byte layout of the record. Moving one changes the file form
  // for both saving and loading.
  for (double& v : h.font_matrix) c.Double(v);
  c.I32(h.force_bold);
  c.I32s(h.blue_values);
  c.I32s(h.other_blues);
  c.I32s(h.family_blues);
  c.I32s(h.family_other_blues);
  c.Double(h.blue_scale);
  c.I32(h.blue_shift);
  c.I32(h.blue_fuzz);
  c.I32(h.std_hstem);
  c.I32(h.std_vstem);
  c.I32s(h.stem_snap_h);
  c.I32s(h.stem_snap_v);
  c.I16(h.bbox.left);
  c.I16(h.bbox.top);
  c.I16(h.bbox.right);
  c.I16(h.bbox.bottom);
  c.I32(h.average_width);
  c.I32(h.max_width);
  c.I32(h.default_width);
  c.I32(h.ascender);
  c.I32(h.descender);
  c.I32(h.x_height);
  c.I32(h.cap_height);
}

// ---- Design space ----

bool ReadAxisMaps(PAYLOAD_READER& r, MM_DESIGN_SPACE& ds) {
  // Each existing axis, up to four, replaces its y_map with the pairs read. Null axes are skipped
  // and consume no bytes.
  for (int32_t i = 0; i < ds.axis_count && i < 4; ++i) {
    if (ds.axes[i] == nullptr) continue;
    int32_t n = r.Count(2);
    // A negative count means a bad count, and the record is refused.
    if (n < 0) return false;
    EXARRAY<__POINT<int32_t, int32_t>>& map = ds.axes[i]->y_map;
    map.RemoveAll();
    map.Reserve(n);
    for (int32_t k = 0; k < n; ++k) {
      __POINT<int32_t, int32_t> point;
      point.x = r.s.ReadInt();
      point.y = r.s.ReadInt();
      map.Append(&point, 1);
    }
  }
  // ReadInt does not stop on an overrun, so one check at the end catches a payload that was too
  // short anywhere.
  return !r.s.IsOverrun();
}

int32_t DesignRecord(FONT& font, VFB_DESIGN_STATE& state, int32_t tag, const uint8_t* p,
                     int32_t length, VFB_RECORD_SOURCE* source) {
  // The font must already have a design space. Records are stored straight into it.
  MM_DESIGN_SPACE& ds = *font.design_space;
  if (state.axes_expected > 0) {
    // Between 1513 and its axes nothing else may come.
    if (tag != 1514) return 0;
    std::string name;
    if (length > 0) name.assign(reinterpret_cast<const char*>(p), size_t(length));
    // Each name record adds the next axis at axis_count. For example, 1513 with 2 makes the next
    // two records axes 0 and 1.
    ds.axes[ds.axis_count] = new MM_AXIS(name.c_str());
    ++ds.axis_count;
    --state.axes_expected;
    return 1;
  }
  switch (tag) {
    case 1513: {
      if (length != 2) return 0;
      int32_t n = GetU16(p);
      // More than four axes are refused. Otherwise earlier axes are deleted, so a repeated 1513
      // starts over.
      if (n > 4) return 0;
      ds.DeleteAxes();
      ds.axis_count = 0;
      state.axes_expected = n;
      return 1;
    }
    case 1523: {
      PAYLOAD_READER r(p, length);
      return ReadAxisMaps(r, ds) ? 1 : 0;
    }
    case 1515:
      if (length != 16) return 0;
      // Four 4-byte sizes, one per axis, are checked only in EndDesignSpaceGroup.
      for (int32_t i = 0; i < 4; ++i) ds.map_size[i] = GetI32(p + 4 * i);
      return 1;
    case 1516:
      if (length != 640) return 0;
      for (int32_t i = 0; i < 4; ++i)
        for (int32_t k = 0; k < 10; ++k) {
          // There are 4 axes of 10 points, each point two doubles (16 bytes): 4 × 10 × 16 = 640.
          const uint8_t* q = p + 16 * (10 * i + k);
          ds.design_map[i][k].x = GetDouble(q);
          ds.design_map[i][k].y = GetDouble(q + 8);
        }
      return 1;
    case 1504: {
      if (state.master >= ds.master_count) return 0;
      MM_MASTER& m = ds.masters[state.master];
      // The name is cut to leave the field's last byte zero, and the field is cleared first so no
      // older bytes stay after the new name.
      size_t n = size_t(length) < sizeof m.name - 1 ? size_t(length) : sizeof m.name - 1;
      std::memset(m.name, 0, sizeof m.name);
      if (n > 0) std::memcpy(m.name, p, n);
      return 1;
    }
    case 1505: {
      // A 4-byte number plus four doubles makes 36 bytes. This record moves state.master on, so a
      // 1504 name must come before its 1505.
      if (length != 36 || state.master >= ds.master_count) return 0;
      MM_MASTER& m = ds.masters[state.master];
      m.number = GetI32(p);
      for (int32_t i = 0; i < 4; ++i) m.coordinates[i] = GetDouble(p + 4 + 8 * i);
      ++state.master;
      return 1;
    }
    case 1247: {
      font.instances.RemoveAll();
      // Each instance is four doubles (32 bytes). Trailing bytes of a partial instance are
      // ignored, so length 70 gives two instances.
      for (int32_t i = 0; i < length / 32; ++i) {
        PRIMARY_INSTANCE instance;
        std::memset(&instance, 0, sizeof instance);
        for (int32_t k = 0; k < 4; ++k) instance.coordinates[k] = GetDouble(p + 32 * i + 8 * k);
        font.instances.Append(&instance, 1);
      }
      return 1;
    }
    case 1254: {
      PAYLOAD_READER r(p, length);
      // The cursor counts offsets from the payload's place in the file, so a fault names a file
      // position.
      READ_CURSOR cursor(r.s, kReadPartRecord, tag, source != nullptr ? source->PayloadOffset() : 0);
      auto refuse = [&] {
        if (source != nullptr) source->fault = cursor.Error();
        return 0;
      };
      // A name's length and four coordinates: at least five bytes each. A
      // negative count is an empty list.
      int32_t n = cursor.ReadCount(kReasonInstanceCount, 5, INT32_MAX, true);
      if (r.s.IsOverrun()) return refuse();
      // This replaces any list from a 1247 record. The writer puts 1254 after 1247, so this fuller
      // form is the one kept.
      font.instances.RemoveAll();
      font.instances.Reserve(n);
      for (int32_t i = 0; i < n; ++i) {
        PRIMARY_INSTANCE instance;
        std::memset(&instance, 0, sizeof instance);
        cursor.item = i;
        if (!instance.Read(cursor)) return refuse();
        font.instances.Append(&instance, 1);
      }
      return 1;
    }
    case 1252: {
      // A length that is not a multiple of 18 is accepted but ignored, and the current list is
      // kept.
      if (length % 18 != 0) return 1;
      int32_t n = length / 18;
      font.axis_records.RemoveAll();
      if (n > 0) {
        // Touching the last index makes room for n entries, which the copy loop then fills.
        font.axis_records.At(n - 1);
        for (int32_t i = 0; i < n; ++i) std::memcpy(font.axis_records.data[i].bytes, p + 18 * i, 18);
      }
      return 1;
    }
    case 1536:
      // A record of the wrong size is skipped without failing. Too many well-sized records fail
      // once every master has its hinting.
      if (length != VFB_PS_HINTING_SIZE) return 1;
      if (state.hinting_master >= ds.master_count) return 0;
      LoadPsHinting(font.hinting_sets.masters[state.hinting_master], p);
      ++state.hinting_master;
      return 1;
    default:
      // Unknown tags are accepted and skipped, so a newer file still reads.
      return 1;
  }
}

// ---- Kerning ----

int32_t KerningRecord(FONT& font, int32_t tag, const uint8_t* p, int32_t length) {
  if (tag != 1410) return 1;
  int32_t masters = font.design_space->master_count;
  // Two 4-byte glyph indices plus two bytes per master, so two masters need 12 bytes.
  if (length != 8 + 2 * masters) return 0;
  int32_t left = GetI32(p);
  int32_t right = GetI32(p + 4);
  EXARRAY<GLYPH*>* glyphs = font.glyphs;
  int32_t count = glyphs != nullptr ? glyphs->count : 0;
  // A pair is kept only when both glyphs exist; any other is read and
  // dropped here, so no later step sees an index outside the list.
  if (left < 0 || left >= count || right < 0 || right >= count) return 1;
  GLYPH* glyph = glyphs->data[left];
  if (glyph == nullptr || glyphs->data[right] == nullptr) return 1;
  // The first pair of a glyph makes the value list as wide as the current master count. Later
  // pairs keep that width.
  if (glyph->kernValues == nullptr) glyph->kernValues = std::make_unique<EXARRAY<int16_t>>(masters);
  EXARRAY<int16_t>& values = *glyph->kernValues;
  // The value list runs in step with the pair list, one row per pair, each
  // row as wide as the list was made; the file's values fill what fits.
  int32_t pairs = glyph->kernPairs.count;
  // These lines bring the value count to exactly the pair count before appending, so both lists
  // grow to the same length.
  if (values.count > pairs) values.count = pairs;
  if (values.count < pairs) values.At(pairs - 1);
  // One row per pair: no heap block of its own for a usual master count.
  int16_t inlineRow[16] = {};
  std::vector<int16_t> wideRow;
  int16_t* row = inlineRow;
  // A row wider than the 16-slot buffer gets heap storage of the list's width.
  if (values.multiplicity > 16) {
    wideRow.assign(size_t(values.multiplicity), int16_t(0));
    row = wideRow.data();
  }
  // Fills the smaller of the file's master count and the row width. Columns past the file's values
  // stay zero.
  for (int32_t m = 0; m < masters && m < values.multiplicity; ++m)
    row[m] = int16_t(GetU16(p + 8 + 2 * m));
  values.Append(row, 1);
  glyph->kernPairs.Append(&right, 1);
  return 1;
}

template <class BEGIN, class RECORD, class END>
int32_t ReadGroup(VFB_RECORD_SOURCE& source, int32_t endGroup, int32_t* endTag, BEGIN begin,
                  RECORD record, END end) {
  // A failing begin step ends the read before any record is taken.
  if (!begin()) return 0;
  for (;;) {
    int32_t tag;
    const uint8_t* payload;
    int32_t length;
    // When the source cannot give a record, its own fault stands and this only returns 0.
    if (!source.Next(tag, payload, length)) return 0;
    // End of file also closes the group. endTag tells the caller which of the two it was.
    if (tag == endGroup || tag == VFB_TAG_END_OF_FILE) {
      if (endTag) *endTag = tag;
      return end();
    }
    if (!record(tag, payload, length)) {
      // A record whose reader names no byte of its own is named where its
      // payload begins.
      source.fault.Set(kReadErrorBadData, kReadPartRecord, tag, source.PayloadOffset(), -1, kReasonHeaderRecord);
      return 0;
    }
  }
}

// Memory running out while a record is taken fails the read.
template <class F>
int32_t Guarded(const uint8_t* payload, int32_t length, F f) {
  // Refuses a negative length, or bytes with no buffer, before the handler runs. A throw inside
  // the handler, such as a failed allocation, becomes a refused record.
  if (length < 0 || (length > 0 && payload == nullptr)) return 0;
  try {
    return f();
  } catch (...) {
    return 0;
  }
}

}  // namespace

// ---- Encoding group ----

int32_t WriteEncodingGroup(VFB_RECORD_SINK& sink, const FONT& font, int32_t secondFont) {
  PAYLOAD_WRITER w(sink);
  // The second font's group has its own begin tag and carries no saved encoding (1501).
  w.Empty(secondFont ? VFB_TAG_SECOND_ENCODING_BEGIN : VFB_TAG_ENCODING_BEGIN);
  if (!secondFont && font.saved_encoding != nullptr) WriteSlots(w, 1501, *font.saved_encoding);
  if (font.encoding != nullptr) WriteSlots(w, 1500, *font.encoding);
  w.U16(1502, uint32_t(font.encoding_id));
  w.Empty(VFB_TAG_ENCODING_END);
  // w.ok stays false after any failed record, so one check covers the whole group.
  return w.ok ? 1 : 0;
}

int32_t BeginEncodingGroup(FONT& font) {
  try {
    // The group holds the whole encoding: names a new font was given
    // beforehand must not survive in slots the file leaves empty.
    if (font.encoding != nullptr)
      font.encoding->Reset();
    else
      font.encoding = new ENCODING;
  } catch (...) {
    // A failed allocation of the encoding fails the group instead of throwing.
    return 0;
  }
  return 1;
}

int32_t ReadEncodingRecord(FONT& font, int32_t tag, const uint8_t* payload, int32_t length,
                           EXARRAY<char*>* oldNames) {
  return Guarded(payload, length, [&]() -> int32_t {
    switch (tag) {
      case 1500:
        // Creates the encoding when records arrive without BeginEncodingGroup having run.
        if (font.encoding == nullptr) font.encoding = new ENCODING;
        return ReadSlot(*font.encoding, payload, length, oldNames);
      case 1501:
        if (length < 2) return 0;
        if (font.saved_encoding == nullptr) font.saved_encoding = new ENCODING;
        return ReadSlot(*font.saved_encoding, payload, length, nullptr);
      case 1502:
        if (length != 2) return 0;
        font.encoding_id = GetU16(payload);
        return 1;
      default:
        return 1;
    }
  });
}

void EndEncodingGroup(FONT& font) {
  // Runs once, after every slot name of the group is in place.
  if (font.encoding != nullptr) font.encoding->FillUnicodes();
}

int32_t ReadEncodingGroup(VFB_RECORD_SOURCE& source, FONT& font, EXARRAY<char*>* oldNames,
                          int32_t* endTag) {
  return ReadGroup(
      source, VFB_TAG_ENCODING_END, endTag, [&] { return BeginEncodingGroup(font); },
      [&](int32_t tag, const uint8_t* p, int32_t n) {
        // oldNames is passed through so that 1500 records can place slots above 255.
        return ReadEncodingRecord(font, tag, p, n, oldNames);
      },
      [&] {
        EndEncodingGroup(font);
        return 1;
      });
}

// ---- Design-space group ----

void StorePsHinting(const PS_HINTING& h, uint8_t out[VFB_PS_HINTING_SIZE]) {
  // WalkPsHinting takes a non-const reference in both directions. Walking a copy keeps the
  // caller's hinting untouched.
  PS_HINTING copy = h;
  Cursor c{out, nullptr};
  WalkPsHinting(copy, c);
}

void LoadPsHinting(PS_HINTING& h, const uint8_t in[VFB_PS_HINTING_SIZE]) {
  Cursor c{nullptr, in};
  WalkPsHinting(h, c);
}

int32_t WriteDesignSpaceGroup(VFB_RECORD_SINK& sink, const FONT& font) {
  PAYLOAD_WRITER w(sink);
  const MM_DESIGN_SPACE& ds = *font.design_space;
  // The number of axes is kept within 0..4 and masters within 1..16. A master_count of 0 still
  // writes one master.
  int32_t axes = ds.axis_count < 0 ? 0 : (ds.axis_count > 4 ? 4 : ds.axis_count);
  int32_t masters = ds.master_count < 1 ? 1 : (ds.master_count > 16 ? 16 : ds.master_count);
  w.Empty(VFB_TAG_DESIGN_SPACE_BEGIN);
  w.U16(1513, uint32_t(axes));
  for (int32_t i = 0; i < axes; ++i) {
    const char* name = ds.axes[i] != nullptr ? ds.axes[i]->name : "";
    // Writes the name without a terminator, never reading past the name field.
    w.Raw(1514, name, int32_t(strnlen(name, sizeof ds.axes[i]->name)));
  }
  // The axis maps are packed into one stream and sent as a single 1523 record by Packed.
  BYTESTREAM& s = w.Begin();
  for (int32_t i = 0; i < axes; ++i) {
    const MM_AXIS* axis = ds.axes[i];
    int32_t n = axis != nullptr ? axis->y_map.count : 0;
    s.WriteInt(n);
    for (int32_t k = 0; k < n; ++k) {
      s.WriteInt(axis->y_map.data[k].x);
      s.WriteInt(axis->y_map.data[k].y);
    }
  }
  w.Packed(1523);
  uint8_t sizes[16];
  for (int32_t i = 0; i < 4; ++i) PutU32(sizes + 4 * i, uint32_t(ds.map_size[i]));
  w.Raw(1515, sizes, 16);
  uint8_t maps[640];
  for (int32_t i = 0; i < 4; ++i)
    for (int32_t k = 0; k < 10; ++k) {
      PutDouble(maps + 16 * (10 * i + k), ds.design_map[i][k].x);
      PutDouble(maps + 16 * (10 * i + k) + 8, ds.design_map[i][k].y);
    }
  w.Raw(1516, maps, 640);
  // Each master's name (1504) is written before its coordinates (1505), the order the reader's
  // master counter needs.
  for (int32_t j = 0; j < masters; ++j) {
    const MM_MASTER& m = ds.masters[j];
    w.Raw(1504, m.name, int32_t(strnlen(m.name, sizeof m.name)));
    uint8_t record[36];
    PutU32(record, uint32_t(m.number));
    for (int32_t i = 0; i < 4; ++i) PutDouble(record + 4 + 8 * i, m.coordinates[i]);
    w.Raw(1505, record, 36);
  }
  if (font.instances.count > 0) {
    std::string bytes(size_t(font.instances.count) * 32, '\0');
    uint8_t* b = reinterpret_cast<uint8_t*>(bytes.data());
    for (int32_t i = 0; i < font.instances.count; ++i)
      for (int32_t k = 0; k < 4; ++k)
        PutDouble(b + 32 * i + 8 * k, font.instances.data[i].coordinates[k]);
    // The fixed 32-byte form goes first and the full 1254 form after it, so a reader that knows
    // both ends with the full form.
    w.Raw(1247, b, int32_t(bytes.size()));
    w.Begin();
    s.WriteInt(font.instances.count);
    for (int32_t i = 0; i < font.instances.count; ++i) font.instances.data[i].Write(s);
    w.Packed(1254);
  }
  if (font.axis_records.count > 0) {
    std::string bytes;
    for (int32_t i = 0; i < font.axis_records.count; ++i)
      bytes.append(reinterpret_cast<const char*>(font.axis_records.data[i].bytes), 18);
    w.Raw(1252, bytes.data(), int32_t(bytes.size()));
  }
  // One hinting record per written master, matching the reader's hinting_master counter.
  for (int32_t j = 0; j < masters; ++j) {
    uint8_t record[VFB_PS_HINTING_SIZE];
    StorePsHinting(font.hinting_sets.masters[j], record);
    w.Raw(1536, record, VFB_PS_HINTING_SIZE);
  }
  w.Empty(VFB_TAG_DESIGN_SPACE_END);
  return w.ok ? 1 : 0;
}

void BeginDesignSpaceGroup(FONT&, VFB_DESIGN_STATE& state) { state = VFB_DESIGN_STATE(); }

int32_t ReadDesignSpaceRecord(FONT& font, VFB_DESIGN_STATE& state, int32_t tag,
                              const uint8_t* payload, int32_t length, VFB_RECORD_SOURCE* source) {
  return Guarded(payload, length,
                 [&] { return DesignRecord(font, state, tag, payload, length, source); });
}

int32_t EndDesignSpaceGroup(FONT& font, const VFB_DESIGN_STATE& state) {
  // The group ended before every axis name announced by 1513 had arrived.
  if (state.axes_expected > 0) return 0;
  const MM_DESIGN_SPACE& ds = *font.design_space;
  for (int32_t i = 0; i < 4; ++i) {
    int32_t n = ds.map_size[i];
    // Each map holds 0 to 10 points, and each used axis needs at least 2. With two axes, sizes
    // {2,3,0,0} pass while {2,1,0,0} fail.
    if (n < 0 || n > 10 || (i < ds.axis_count && n < 2)) return 0;
    for (int32_t k = 0; k < n; ++k) {
      const __POINT<double, double>& point = ds.design_map[i][k];
      // Non-finite points are refused, since NaN would also slip past the ordering test below.
      if (!std::isfinite(point.x) || !std::isfinite(point.y)) return 0;
      // The map is walked from the lowest design value up.
      if (k > 0 && point.x < ds.design_map[i][k - 1].x) return 0;
    }
  }
  return 1;
}

int32_t ReadDesignSpaceGroup(VFB_RECORD_SOURCE& source, FONT& font, int32_t* endTag) {
  // The state lasts for this one group and starts fresh in the begin step.
  VFB_DESIGN_STATE state;
  return ReadGroup(
      source, VFB_TAG_DESIGN_SPACE_END, endTag,
      [&] {
        BeginDesignSpaceGroup(font, state);
        return 1;
      },
      [&](int32_t tag, const uint8_t* p, int32_t n) {
        return ReadDesignSpaceRecord(font, state, tag, p, n, &source);
      },
      [&] { return EndDesignSpaceGroup(font, state); });
}

// ---- Kerning group ----

int32_t ReadKerningRecord(FONT& font, int32_t tag, const uint8_t* payload, int32_t length) {
  // Same guard as the other groups, so a failed allocation of a value list refuses the record.
  return Guarded(payload, length, [&] { return KerningRecord(font, tag, payload, length); });
}

int32_t ReadKerningGroup(VFB_RECORD_SOURCE& source, FONT& font, int32_t* endTag) {
  return ReadGroup(
      source, VFB_TAG_KERNING_END, endTag, [] { return 1; },
      [&](int32_t tag, const uint8_t* p, int32_t n) {
        return ReadKerningRecord(font, tag, p, n);
      },
      [] { return 1; });
}

// ---- File forms ----

namespace {

int32_t Written(VFB_WRITER& writer, int32_t ok) {
  // The result reflects the writer's state, so an earlier failure also gives 0 even when this
  // group succeeded.
  if (!ok) writer.Fail();
  return writer.IsGood() ? 1 : 0;
}

int32_t Read(VFB_READER& reader, const VFB_RECORD_SOURCE& source, int32_t ok) {
  // Keeps the first fault: a reader that has already failed does not have its error replaced by
  // this group's.
  if (!ok && reader.IsGood()) reader.FailWith(source.fault);
  return reader.IsGood() ? 1 : 0;
}

}  // namespace

int32_t WriteEncoding(VFB_WRITER& writer, const FONT& font, int32_t secondFont) {
  VFB_WRITER_RECORDS sink(writer);
  return Written(writer, WriteEncodingGroup(sink, font, secondFont));
}

int32_t ReadEncoding(VFB_READER& reader, FONT& font, EXARRAY<char*>* oldNames) {
  VFB_READER_RECORDS source(reader);
  return Read(reader, source, ReadEncodingGroup(source, font, oldNames));
}

int32_t WriteDesignSpace(VFB_WRITER& writer, const FONT& font) {
  VFB_WRITER_RECORDS sink(writer);
  return Written(writer, WriteDesignSpaceGroup(sink, font));
}

int32_t ReadDesignSpace(VFB_READER& reader, FONT& font) {
  VFB_READER_RECORDS source(reader);
  return Read(reader, source, ReadDesignSpaceGroup(source, font));
}

int32_t ReadKerningGroup(VFB_READER& reader, FONT& font) {
  // The kerning group has no begin or end step. Pairs are checked one by one as they are read.
  VFB_READER_RECORDS source(reader);
  return Read(reader, source, ReadKerningGroup(source, font));
}
