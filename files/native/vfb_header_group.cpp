/*
 * Reads and writes the font's header group from one table, kRecords, which lists each record's
 * tag, its storage kind, its flags and accessors into FONT, in writing order. WriteHeaderGroup
 * writes an empty begin record, walks the table, leaving out read-only rows and, without
 * VFB_OPTION_NAMES, the naming rows, and ends with an empty end record. ReadHeaderGroup first
 * resets VFB_HEADER_STATE and the master count, then hands each record to ReadHeaderRecord, which
 * finds the row and either decodes it by kind or calls the row's own function. Packed records go
 * through PAYLOAD_READER to the list readers. The state carries the master count from 1503 to 1517
 * and tells the reader which hinting records were present. At the end tag, EndHeaderGroup copies
 * the weights, drops out-of-range zone deltas and defaults the style.
 */
#include "files/native/vfb_header_group.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "files/native/vfb_payload.h"
#include "files/native/vfb_reader.h"
#include "files/native/vfb_records.h"
#include "files/native/vfb_writer.h"
#include "model/font/font.h"
#include "model/font/tt_custom_table.h"
#include "model/layout/ot_data.h"
#include "model/base/bytestream.h"
#include "model/base/strings.h"

using vfb::GetI32;
using vfb::GetU16;
using vfb::GetU32;
using vfb::PAYLOAD_WRITER;

namespace {

// The TrueType key list (1264): the keys whose value is one packed integer
// kept in a 32-bit member.
struct KeyField {
  // A key byte of the 1264 list and the TT_INFO member its packed value fills.
  int32_t key;
  int32_t TT_INFO::*member;
};
// Keys not in this table are read by ReadKeyList's switch, because they are cast to narrower
// types, come in pairs, or carry bytes.
const KeyField kIntKeys[] = {
    {51, &TT_INFO::max_zones},
    {52, &TT_INFO::max_twilight_points},
    {53, &TT_INFO::max_storage},
    {54, &TT_INFO::max_function_defs},
    {55, &TT_INFO::max_instruction_defs},
    {56, &TT_INFO::max_stack_elements},
    {60, &TT_INFO::head_lowest_rec_ppem},
    {61, &TT_INFO::head_font_direction_hint},
    {64, &TT_INFO::os2_fs_type},
    {65, &TT_INFO::os2_y_subscript_x_size},
    {66, &TT_INFO::os2_y_subscript_y_size},
    {67, &TT_INFO::os2_y_subscript_x_offset},
    {68, &TT_INFO::os2_y_subscript_y_offset},
    {69, &TT_INFO::os2_y_superscript_x_size},
    {70, &TT_INFO::os2_y_superscript_y_size},
    {71, &TT_INFO::os2_y_superscript_x_offset},
    {72, &TT_INFO::os2_y_superscript_y_offset},
    {73, &TT_INFO::os2_y_strikeout_size},
    {74, &TT_INFO::os2_y_strikeout_position},
    {75, &TT_INFO::os2_s_family_class},
    {77, &TT_INFO::os2_s_typo_ascender},
    {78, &TT_INFO::os2_s_typo_descender},
    {79, &TT_INFO::os2_s_typo_line_gap},
    {92, &TT_INFO::os2_x_avg_width},
};
// A linear search that answers null for a key with no row. WriteKeyList dereferences the answer,
// so it calls intKey only for keys listed here.
const KeyField* FindIntKey(int32_t key) {
  for (const KeyField& k : kIntKeys)
    if (k.key == key) return &k;
  return nullptr;
}

void WriteKey(BYTESTREAM& s, int32_t key, int32_t value) {
  s.WriteByte(key);
  s.WriteInt(value);
}

// The keys go out in a fixed order, each as one byte followed by its value, and end with key 50,
// where ReadKeyList stops.
void WriteKeyList(BYTESTREAM& s, const TT_INFO& tt) {
  auto intKey = [&](int32_t key) { WriteKey(s, key, tt.*(FindIntKey(key)->member)); };
  for (int32_t key = 51; key <= 56; ++key) intKey(key);
  WriteKey(s, 57, int32_t(tt.head_flags));
  WriteKey(s, 58, tt.head_units_per_em);
  WriteKey(s, 59, tt.head_mac_style);
  intKey(60);
  WriteKey(s, 86, tt.head_creation[0]);
  WriteKey(s, 87, tt.head_creation[1]);
  intKey(61);
  WriteKey(s, 62, tt.os2_us_weight_class);
  WriteKey(s, 63, tt.os2_us_width_class);
  for (int32_t key = 64; key <= 75; ++key) intKey(key);
  // Key 76 has no packed value. It is followed by the ten PANOSE bytes, read raw in the same way.
  s.WriteByte(76);
  s.WriteBytes(tt.os2_panose, 10);
  for (int32_t key = 77; key <= 79; ++key) intKey(key);
  WriteKey(s, 80, tt.os2_fs_selection);
  WriteKey(s, 81, tt.os2_us_win_ascent);
  WriteKey(s, 82, tt.os2_us_win_descent);
  intKey(92);
  // A count always with its bytes: a list without storage is written empty.
  int32_t hdmx = tt.hdmx != nullptr ? tt.hdmx_count : 0;
  WriteKey(s, 83, hdmx);
  s.WriteBytes(tt.hdmx, hdmx);
  int32_t fallback = tt.hdmx_fallback != nullptr ? tt.hdmx_fallback_count : 0;
  WriteKey(s, 88, fallback);
  s.WriteBytes(tt.hdmx_fallback, fallback);
  // Key 84 carries two packed values: the first and then the second code-page range.
  s.WriteByte(84);
  s.WriteInt(int32_t(tt.os2_ul_code_page_range1));
  s.WriteInt(int32_t(tt.os2_ul_code_page_range2));
  s.WriteByte(50);
}

// A stem name's length as stored: one byte, at most 63.
int32_t StemNameLength(const TT_STEM& stem) { return int32_t(strnlen(stem.name, 63)); }

// Each zone is its position, its width and its name. The name is copied into a buffer one byte
// longer than the field, so it is terminated even when it fills the field.
void WriteZoneList(BYTESTREAM& s, const EXARRAY<TT_ZONE>& zones) {
  s.WriteInt(zones.count);
  for (int32_t i = 0; i < zones.count; ++i) {
    const TT_ZONE& z = zones.data[i];
    char name[sizeof z.name + 1] = {};
    std::memcpy(name, z.name, strnlen(z.name, sizeof z.name));
    s.WriteInt(z.position);
    s.WriteInt(z.width);
    s.WriteString(name);
  }
}

// Each record is four ids, a unit count, and each UTF-16 unit as its own packed int. ReadNames
// reads them back in this order.
void WriteNames(BYTESTREAM& s, const TT_INFO& tt) {
  s.WriteInt(tt.fontnames.count);
  for (int32_t i = 0; i < tt.fontnames.count; ++i) {
    const NAME_RECORD* r = tt.fontnames.data[i];
    s.WriteInt(r->nid);
    s.WriteInt(r->pid);
    s.WriteInt(r->eid);
    s.WriteInt(r->lid);
    int32_t n = r->Length();
    s.WriteInt(n);
    for (int32_t k = 0; k < n; ++k) s.WriteInt(r->name[k]);
  }
}

// Each table is reserved, pid, eid, format and type, then the page name. The page name is
// terminated as in WriteZoneList.
void WriteCmaps(BYTESTREAM& s, const TT_INFO& tt) {
  s.WriteInt(tt.cmaptables.count);
  for (int32_t i = 0; i < tt.cmaptables.count; ++i) {
    const CMAP_RECORD* r = tt.cmaptables.data[i];
    char page[sizeof r->pagename + 1] = {};
    std::memcpy(page, r->pagename, strnlen(r->pagename, sizeof r->pagename));
    s.WriteInt(r->reserved);
    s.WriteInt(r->pid);
    s.WriteInt(r->eid);
    s.WriteInt(r->format);
    s.WriteInt(r->type);
    s.WriteString(page);
  }
}

// A fixed layout of seven numbers, three byte fields of their declared sizes, and three single
// bytes. ReadPclt reads the same order.
void WritePclt(BYTESTREAM& s, const PCLT_INFO& p) {
  s.WriteInt(int32_t(p.font_number));
  s.WriteInt(p.pitch);
  s.WriteInt(p.x_height);
  s.WriteInt(p.style);
  s.WriteInt(p.type_family);
  s.WriteInt(p.cap_height);
  s.WriteInt(p.symbol_set);
  s.WriteBytes(p.typeface, sizeof p.typeface);
  s.WriteBytes(p.character_complement, sizeof p.character_complement);
  s.WriteBytes(p.file_name, sizeof p.file_name);
  s.WriteByte(p.stroke_weight);
  s.WriteByte(p.width_type);
  s.WriteByte(p.serif_style);
}

// ---------------------------------------------------------------------------
// Reading

using vfb::PAYLOAD_READER;

// Replaces an owned new[] block with a copy of the payload (none for 0).
template <class LENGTH>
void ReplaceBlock(uint8_t*& block, LENGTH& blockLength, const uint8_t* payload, int32_t length) {
  // The copy is made before the old block is freed. If the allocation throws, the old block and
  // length stay. A length of 0 leaves a null block.
  uint8_t* copy = nullptr;
  if (length > 0) {
    copy = new uint8_t[size_t(length)];
    std::memcpy(copy, payload, size_t(length));
  }
  delete[] block;
  block = copy;
  blockLength = length;
}

// A hdmx size list of the key list: a count 0 to 255, then the bytes.
bool ReadSizeList(PAYLOAD_READER& r, uint8_t*& list, uint8_t& listCount) {
  // The count is checked for overrun before anything is allocated. The list then replaces the old
  // one whole.
  int32_t n = r.s.ReadCount(1, 255);
  if (r.s.IsOverrun()) return false;
  uint8_t* copy = n > 0 ? new uint8_t[size_t(n)] : nullptr;
  r.s.ReadBytes(copy, n);
  delete[] list;
  list = copy;
  listCount = uint8_t(n);
  return true;
}

// Keys are read until key 50 or the end of the payload. A listed key stores its value straight
// into its member. An unknown key ends the list as a success, because its value's size is not
// known. An overrun after any key fails the read.
bool ReadKeyList(PAYLOAD_READER& r, TT_INFO& tt) {
  BYTESTREAM& s = r.s;
  while (s.GetRemaining() > 0) {
    int32_t key = s.ReadByte();
    if (key == 50) break;
    if (const KeyField* field = FindIntKey(key)) {
      int32_t v = s.ReadInt();
      if (key == 64) {
        // Only one of the exclusive embedding bits is kept, the most
        // permissive, with the subsetting and bitmap bits.
        int32_t kind = (v & 8) ? 8 : (v & 4) ? 4 : (v & 2) ? 2 : 0;
        v = kind | (v & 0x0F00);
      }
      tt.*(field->member) = v;
    } else {
      switch (key) {
        case 57: tt.head_flags = uint32_t(s.ReadInt()); break;
        case 58: tt.head_units_per_em = uint16_t(s.ReadInt()); break;
        case 59: tt.head_mac_style = uint16_t(s.ReadInt()); break;
        case 62: tt.os2_us_weight_class = uint16_t(s.ReadInt()); break;
        case 63: tt.os2_us_width_class = uint16_t(s.ReadInt()); break;
        case 76: {
          uint8_t panose[10] = {};
          // The PANOSE bytes go to a local first and reach the font only when all ten were there.
          s.ReadBytes(panose, 10);
          if (s.IsOverrun()) return false;
          std::memcpy(tt.os2_panose, panose, 10);
          break;
        }
        case 80: tt.os2_fs_selection = uint16_t(s.ReadInt()); break;
        case 81: tt.os2_us_win_ascent = uint16_t(s.ReadInt()); break;
        case 82: tt.os2_us_win_descent = uint16_t(s.ReadInt()); break;
        case 83:
          if (!ReadSizeList(r, tt.hdmx, tt.hdmx_count)) return false;
          break;
        case 84:
          tt.os2_ul_code_page_range1 = uint32_t(s.ReadInt());
          tt.os2_ul_code_page_range2 = uint32_t(s.ReadInt());
          break;
        case 86: tt.head_creation[0] = s.ReadInt(); break;
        case 87: tt.head_creation[1] = s.ReadInt(); break;
        case 88:
          if (!ReadSizeList(r, tt.hdmx_fallback, tt.hdmx_fallback_count)) return false;
          break;
        default:
          return !s.IsOverrun();  // a key no row names ends the list
      }
    }
    if (s.IsOverrun()) return false;
  }
  return !s.IsOverrun();
}

// Sets a stem list's length to n (0 or more), new stems cleared.
void SizeStems(EXARRAY<TT_STEM>& list, int32_t n) {
  // Existing stems up to n keep their values. Growing from 5 to 7 clears only entries 5 and 6, and
  // shrinking from 5 to 3 deletes the last two.
  if (n <= 0) {
    list.RemoveAll();
    return;
  }
  if (n < list.count) list.Delete(n, list.count - n);
  int32_t from = list.count;
  list.At(n - 1);
  for (int32_t i = from; i < n; ++i) list.data[i].Clear();
}

// The name is built from the width, with "Y: " for the first list and "X: " for the second. A
// width of 40 in list 0 gives "Y: 40". snprintf cuts it to the name field.
void StemName(TT_STEM& stem, int32_t list, int32_t width) {
  std::snprintf(stem.name, sizeof stem.name, list == 0 ? "Y: %d" : "X: %d", int(width));
}

// The stem records hold the horizontal list, then the vertical one, each
// a count and then its stems (at least `least` bytes each): `read(list,
// index, stem)` reads one stem, false when it cannot.
template <class READ>
bool ReadStemLists(PAYLOAD_READER& r, TT_INFO& tt, int32_t least, READ read) {
  EXARRAY<TT_STEM>* lists[2] = {&tt.hstem_data, &tt.vstem_data};
  for (int32_t l = 0; l < 2; ++l) {
    int32_t n = r.Count(least);
    if (n < 0) return false;
    SizeStems(*lists[l], n);
    for (int32_t i = 0; i < n; ++i)
      if (!read(l, i, lists[l]->data[i])) return false;
  }
  return !r.s.IsOverrun();
}

// The mirror of ReadStemLists: a count and then each stem, horizontal list first.
template <class WRITE>
void WriteStemLists(BYTESTREAM& s, const TT_INFO& tt, WRITE write) {
  for (const auto* list : {&tt.hstem_data, &tt.vstem_data}) {
    s.WriteInt(list->count);
    for (int32_t i = 0; i < list->count; ++i) write(list->data[i]);
  }
}

// 1268: four pixel thresholds per stem; widths and names come from the
// first master's stem snap values.
bool ReadStemThresholds(PAYLOAD_READER& r, FONT& font) {
  // The thresholds record carries no widths. Each stem takes its width and name from the first
  // master's horizontal or vertical snap value at the same index.
  const PS_HINTING& master = font.hinting_sets.masters[0];
  return ReadStemLists(r, font.ttinfo, 4, [&](int32_t l, int32_t i, TT_STEM& st) {
    // The snap arrays hold 12 values; a longer list has none for the rest.
    int32_t snap = i < 12 ? (l == 0 ? master.stem_snap_h[i] : master.stem_snap_v[i]) : 0;
    StemName(st, l, snap);
    st.ppm2 = int16_t(r.s.ReadInt());
    st.ppm3 = int16_t(r.s.ReadInt());
    st.ppm4 = int16_t(r.s.ReadInt());
    st.ppm5 = int16_t(r.s.ReadInt());
    // The width is set from the snap value together with the font's units per em, as read before
    // this record.
    st.SetWidth(snap, font.info.upm);
    return true;
  });
}
void WriteStemThresholds(BYTESTREAM& s, const TT_INFO& tt) {
  WriteStemLists(s, tt, [&](const TT_STEM& st) {
    s.WriteInt(st.ppm2);
    s.WriteInt(st.ppm3);
    s.WriteInt(st.ppm4);
    s.WriteInt(st.ppm5);
  });
}

// 1269: per stem its width, name and ppm6.
bool ReadStemWidths(PAYLOAD_READER& r, TT_INFO& tt) {
  // A name length over 63 keeps 63 bytes and skips the rest. A length of 70 keeps 63 and passes
  // over 7. The name is stored only when no overrun happened before ppm6 is read.
  return ReadStemLists(r, tt, 3, [&](int32_t, int32_t, TT_STEM& st) {
    st.width = uint16_t(r.s.ReadInt());
    int32_t length = r.s.ReadByte();
    int32_t kept = length > 63 ? 63 : length;
    char name[64] = {};
    r.s.ReadBytes(name, kept);
    r.s.ReadBytes(nullptr, length - kept);
    if (r.s.IsOverrun()) return false;
    std::memcpy(st.name, name, sizeof st.name);
    st.ppm6 = int16_t(r.s.ReadInt());
    return true;
  });
}
void WriteStemWidths(BYTESTREAM& s, const TT_INFO& tt) {
  WriteStemLists(s, tt, [&](const TT_STEM& st) {
    s.WriteInt(st.width);
    int32_t n = StemNameLength(st);
    s.WriteByte(n);
    s.WriteBytes(st.name, n);
    s.WriteInt(st.ppm6);
  });
}

// 1266, the older stem form: ppm2 and ppm3 per stem.
bool ReadOldStems(PAYLOAD_READER& r, TT_INFO& tt) {
  // An older stem record, read but never written. It sets only ppm2 and ppm3 and leaves the other
  // fields of kept stems alone.
  return ReadStemLists(r, tt, 2, [&](int32_t, int32_t, TT_STEM& st) {
    st.ppm2 = int16_t(r.s.ReadInt());
    st.ppm3 = int16_t(r.s.ReadInt());
    return true;
  });
}

// The old zones are removed first. Each zone is read into a cleared local and appended only when
// nothing overran, so a short record leaves only its complete zones.
bool ReadZoneList(PAYLOAD_READER& r, EXARRAY<TT_ZONE>& zones) {
  int32_t n = r.Count(3);
  if (n < 0) return false;
  zones.RemoveAll();
  zones.Reserve(n);
  for (int32_t i = 0; i < n; ++i) {
    TT_ZONE z;
    z.Clear();
    z.position = int16_t(r.s.ReadInt());
    z.width = int16_t(r.s.ReadInt());
    r.s.ReadString(z.name, 63);
    if (r.s.IsOverrun()) return false;
    zones.Append(&z, 1);
  }
  return true;
}

bool ReadZoneDeltas(PAYLOAD_READER& r, TT_INFO& tt) {
  // Deltas are appended before the overrun check, and an overrun at the end fails the record. Zone
  // indices are checked only later, in EndHeaderGroup.
  int32_t n = r.Count(3);
  if (n < 0) return false;
  tt.zone_deltas.RemoveAll();
  tt.zone_deltas.Reserve(n);
  for (int32_t i = 0; i < n; ++i) {
    ZONE_DELTA d;
    d.zone = int16_t(r.s.ReadInt());
    d.ppm = int16_t(r.s.ReadInt());
    d.delta = int16_t(r.s.ReadInt());
    tt.zone_deltas.Append(&d, 1);
  }
  return !r.s.IsOverrun();
}

bool ReadVdmx(PAYLOAD_READER& r, TT_INFO& tt) {
  int32_t n = r.Count(3);
  if (n < 0) return false;
  // A new array is filled and replaces the old one only when no overrun happened. Otherwise the
  // new array is freed and the old one stays.
  TT_VDMX* records = n > 0 ? new TT_VDMX[size_t(n)] : nullptr;
  for (int32_t i = 0; i < n; ++i) {
    records[i].y_pel_height = int16_t(r.s.ReadInt());
    records[i].y_max = int16_t(r.s.ReadInt());
    records[i].y_min = int16_t(r.s.ReadInt());
  }
  if (r.s.IsOverrun()) {
    delete[] records;
    return false;
  }
  delete[] tt.vdmx;
  tt.vdmx = records;
  tt.vdmx_count = n;
  return true;
}

bool ReadNames(PAYLOAD_READER& r, TT_INFO& tt) {
  int32_t n = r.Count(5);
  if (n < 0) return false;
  // The old records are deleted before the new ones are read, so a failure partway leaves only the
  // records read so far.
  for (int32_t i = 0; i < tt.fontnames.count; ++i) delete tt.fontnames.data[i];
  tt.fontnames.RemoveAll();
  tt.fontnames.SetCapacity(n);
  for (int32_t i = 0; i < n; ++i) {
    uint16_t ids[4];
    for (uint16_t& id : ids) id = uint16_t(r.s.ReadInt());
    int32_t length = r.Count(1);
    if (length < 0) return false;
    std::u16string text;
    for (int32_t k = 0; k < length; ++k) text.push_back(char16_t(uint16_t(r.s.ReadInt())));
    if (r.s.IsOverrun()) return false;
    NAME_RECORD* record = new NAME_RECORD;
    record->nid = ids[0];
    record->pid = ids[1];
    record->eid = ids[2];
    record->lid = ids[3];
    // The text ends at its first zero unit; an empty text is held as none.
    size_t used = text.find(u'\0');
    if (used == std::u16string::npos) used = text.size();
    if (used > 0) {
      record->name = new char16_t[used + 1];
      std::memcpy(record->name, text.data(), used * sizeof(char16_t));
      record->name[used] = 0;
    }
    // If Add throws, the record is freed and the exception goes on to ReadHeaderRecord, which
    // turns it into a failed read.
    try {
      tt.fontnames.Add(&record);
    } catch (...) {
      delete record;
      throw;
    }
  }
  return true;
}

bool ReadCmaps(PAYLOAD_READER& r, TT_INFO& tt) {
  int32_t n = r.Count(6);
  if (n < 0) return false;
  for (int32_t i = 0; i < tt.cmaptables.count; ++i) delete tt.cmaptables.data[i];
  tt.cmaptables.RemoveAll();
  tt.cmaptables.SetCapacity(n);
  for (int32_t i = 0; i < n; ++i) {
    CMAP_RECORD c;
    c.Init();
    c.reserved = int16_t(r.s.ReadInt());
    c.pid = uint16_t(r.s.ReadInt());
    c.eid = uint16_t(r.s.ReadInt());
    c.format = uint16_t(r.s.ReadInt());
    c.type = r.s.ReadInt();
    r.s.ReadString(c.pagename, 63);
    if (r.s.IsOverrun()) return false;
    // As with names, each cmap is built and checked as a local and only then copied into a new
    // record.
    CMAP_RECORD* record = new CMAP_RECORD(c);
    try {
      tt.cmaptables.Add(&record);
    } catch (...) {
      delete record;
      throw;
    }
  }
  return true;
}

bool ReadPclt(PAYLOAD_READER& r, PCLT_INFO& p) {
  BYTESTREAM& s = r.s;
  // The record is read into a copy of the current values and stored only when no overrun happened.
  PCLT_INFO v = p;
  v.font_number = uint32_t(s.ReadInt());
  v.pitch = uint16_t(s.ReadInt());
  v.x_height = uint16_t(s.ReadInt());
  v.style = uint16_t(s.ReadInt());
  v.type_family = uint16_t(s.ReadInt());
  v.cap_height = uint16_t(s.ReadInt());
  v.symbol_set = uint16_t(s.ReadInt());
  s.ReadBytes(v.typeface, sizeof v.typeface);
  s.ReadBytes(v.character_complement, sizeof v.character_complement);
  s.ReadBytes(v.file_name, sizeof v.file_name);
  v.stroke_weight = int8_t(s.ReadByte());
  v.width_type = int8_t(s.ReadByte());
  v.serif_style = s.ReadByte();
  if (s.IsOverrun()) return false;
  p = v;
  return true;
}

bool ReadCollection(PAYLOAD_READER& r, EXARRAY<int32_t>& collection) {
  // The old indices are removed after a good count. The new ones are appended, and an overrun at
  // the end fails the record.
  int32_t n = r.Count(1);
  if (n < 0) return false;
  collection.RemoveAll();
  collection.Reserve(n);
  for (int32_t i = 0; i < n; ++i) {
    int32_t index = r.s.ReadInt();
    collection.Append(&index, 1);
  }
  return !r.s.IsOverrun();
}

void SetText(char*& member, const uint8_t* payload, int32_t length) {
  if (length <= 0) {
    StrFree(&member);
    return;
  }
  // The payload is copied into a std::string so that StrAssign gets terminated text. A length of 0
  // or less frees the member.
  std::string text(reinterpret_cast<const char*>(payload), size_t(length));
  StrAssign(&member, text.c_str());
}

// ---------------------------------------------------------------------------
// The record table: each record of the group once, in writing order, with
// how it is stored and the field it fills. Both directions are driven by it;
// a record whose form is not one of the plain kinds has its reader and
// writer as functions beside the table.

enum class Kind : uint8_t {
  // How a row's payload is stored. ReadRecord and WriteRecord each switch on it.
  Text,     // the text's bytes (no terminator); a char* field
  U16,      // 2 bytes, read unsigned
  S16,      // 2 bytes, read with their sign (written as the low 16 bits)
  I32,      // 4 bytes
  Double,   // 8 bytes
  Count,    // 2 bytes, a count of a per-master hinting array, at most limit
  Block,    // raw bytes into an owned new[] block and its length; written when not empty
  Special,  // read and written by the record's own functions
};

// Bit flags that may be combined, as in kNaming | kStrict.
enum : uint8_t {
  kNaming = 1,    // written only with VFB_OPTION_NAMES
  kReadOnly = 2,  // an older form: read, never written
  kWhenSet = 4,   // written only when the field is set (a text, a number >= 0)
  kEven = 8,      // a Count that must be even
  kStrict = 16,   // another length fails the read (else the record is skipped)
};

using GetNumber = int64_t (*)(const FONT&);
using SetNumber = void (*)(FONT&, int64_t);
using RealRef = double& (*)(FONT&);
using TextRef = char*& (*)(FONT&);
using BlockRef = uint8_t*& (*)(FONT&);
using LengthRef = int32_t& (*)(FONT&);
using ReadSpecial = int32_t (*)(FONT&, VFB_HEADER_STATE&, const uint8_t*, int32_t);
using WriteSpecial = void (*)(PAYLOAD_WRITER&, const FONT&);

// Only the accessors the kind uses are set; the builders below leave the rest null.
struct HeaderRecord {
  int32_t tag;
  Kind kind;
  uint8_t flags;
  int32_t limit;  // Count: the array's capacity
  GetNumber get;
  SetNumber set;
  RealRef real;
  TextRef text;
  BlockRef block;
  LengthRef length;
  ReadSpecial read;
  WriteSpecial write;
};

constexpr HeaderRecord Number(int32_t tag, Kind kind, uint8_t flags, GetNumber get, SetNumber set,
                              int32_t limit = 0) {
  return {tag, kind, flags, limit, get, set, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}
constexpr HeaderRecord Real(int32_t tag, uint8_t flags, RealRef real) {
  return {tag, Kind::Double, flags, 0, nullptr, nullptr, real, nullptr, nullptr, nullptr, nullptr, nullptr};
}
constexpr HeaderRecord Text(int32_t tag, uint8_t flags, TextRef text) {
  return {tag, Kind::Text, flags, 0, nullptr, nullptr, nullptr, text, nullptr, nullptr, nullptr, nullptr};
}
constexpr HeaderRecord Block(int32_t tag, BlockRef block, LengthRef length) {
  return {tag, Kind::Block, kWhenSet, 0, nullptr, nullptr, nullptr, nullptr, block, length, nullptr, nullptr};
}
constexpr HeaderRecord Special(int32_t tag, uint8_t flags, ReadSpecial read, WriteSpecial write) {
  return {tag, Kind::Special, flags, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, read, write};
}

// A numeric field of the font as the table's getter and setter.
#define HEADER_NUMBER(path)                                 \
  [](const FONT& f) { return int64_t(f.path); },            \
      [](FONT& f, int64_t v) { f.path = static_cast<decltype(f.path)>(v); }
// The accessor returns a reference, so one function serves reading, where it is assigned, and
// writing, where it is read.
#define HEADER_REF(path) [](FONT& f) -> auto& { return f.path; }

// ---- Special records: readers and writers beside the table.

// The font's own byte blocks: replaced whole by their record, written only
// when they hold bytes.
template <OWNED_ARRAY<uint8_t> FONT::*block>
int32_t ReadOwnedBlock(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  (font.*block).Assign(p, length);
  return 1;
}
template <int32_t tag, OWNED_ARRAY<uint8_t> FONT::*block>
void WriteOwnedBlock(PAYLOAD_WRITER& w, const FONT& font) {
  const OWNED_ARRAY<uint8_t>& b = font.*block;
  if (!b.empty()) w.Raw(tag, b.data(), b.size());
}

// A packed record that one reader takes whole into one member of the font,
// and one writer makes from it.
template <auto member, auto read>
int32_t ReadPacked(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  PAYLOAD_READER r(p, length);
  return read(r, font.*member) ? 1 : 0;
}
template <int32_t tag, auto member, auto write>
void WritePacked(PAYLOAD_WRITER& w, const FONT& font) {
  // Begin hands over the writer's stream for this record, and Packed emits it under the tag.
  write(w.Begin(), font.*member);
  w.Packed(tag);
}

int32_t ReadMasterCount(FONT& font, VFB_HEADER_STATE& state, const uint8_t* p, int32_t length) {
  // The count must be exactly 2 bytes and one of 1, 2, 4, 8 or 16; anything else fails the read.
  // It is kept in state, because 1517's length depends on it.
  if (length != 2) return 0;
  int32_t n = GetU16(p);
  // Outlines hold 1, 2, 4, 8 or 16 masters.
  if (n != 1 && n != 2 && n != 4 && n != 8 && n != 16) return 0;
  font.design_space->master_count = n;
  state.master_count = n;
  return 1;
}
void WriteMasterCount(PAYLOAD_WRITER& w, const FONT& font) {
  int32_t masters = font.design_space->master_count;
  // An out-of-range count is written as 1, which the reader accepts.
  if (masters < 1 || masters > 16) masters = 1;
  w.U16(1503, uint32_t(masters));
}

int32_t ReadWeights(FONT& font, VFB_HEADER_STATE& state, const uint8_t* p, int32_t length) {
  FONT_INFO& info = font.info;
  int32_t n = state.master_count;
  // The count is set even when the length does not match, which leaves the values unchanged. With
  // two masters, 16 bytes are expected. The one stored value fills both x and y.
  info.weight_vector.count = n;
  if (length == 8 * n)
    for (int32_t j = 0; j < n; ++j) info.weight_vector.x[j] = info.weight_vector.y[j] = vfb::GetDouble(p + 8 * j);
  return 1;
}
void WriteWeights(PAYLOAD_WRITER& w, const FONT& font) {
  int32_t masters = font.design_space->master_count;
  if (masters < 1 || masters > 16) masters = 1;
  // Room for 16 doubles. Only the masters' x values are written.
  uint8_t weights[8 * 16];
  for (int32_t j = 0; j < masters; ++j) vfb::PutDouble(weights + 8 * j, font.info.weight_vector.x[j]);
  w.Raw(1517, weights, 8 * masters);
}

int32_t ReadPanose(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  // A record of another length is passed over, and the font keeps its PANOSE bytes.
  if (length != 10) return 1;
  std::memcpy(font.info.panose, p, 10);
  return 1;
}
void WritePanose(PAYLOAD_WRITER& w, const FONT& font) { w.Raw(1118, font.info.panose, 10); }

int32_t ReadVendor(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  if (length != 4) return 1;
  char vendor[4];
  std::memcpy(vendor, p, 4);
  // Bytes of value 32 or below are cleared from the end until the first higher one, so "AB"
  // followed by two spaces is kept as "AB" and two zero bytes.
  for (int32_t i = 3; i >= 0 && uint8_t(vendor[i]) <= 32; --i) vendor[i] = 0;
  std::memcpy(font.info.vendor, vendor, 4);
  return 1;
}
void WriteVendor(PAYLOAD_WRITER& w, const FONT& font) { w.Raw(1121, font.info.vendor, 4); }

int32_t ReadXuid(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  // Exactly 80 bytes, 20 signed 4-byte values. Any other length leaves the values alone.
  if (length != 80) return 1;
  for (int32_t i = 0; i < 20; ++i) font.info.xuid[i] = GetI32(p + 4 * i);
  return 1;
}
void WriteXuid(PAYLOAD_WRITER& w, const FONT& font) {
  uint8_t xuid[80];
  for (int32_t i = 0; i < 20; ++i) vfb::PutU32(xuid + 4 * i, uint32_t(font.info.xuid[i]));
  w.Raw(1133, xuid, 80);
}

// A count past the 20 values is skipped: the count stays within its array.
int32_t ReadXuidCount(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  if (length != 2) return 1;
  int32_t n = GetU16(p);
  if (n > 20) return 1;
  font.info.xuid_num = uint16_t(n);
  return 1;
}
void WriteXuidCount(PAYLOAD_WRITER& w, const FONT& font) { w.U16(1134, font.info.xuid_num); }

void WriteCollection(BYTESTREAM& s, const EXARRAY<int32_t>& collection) {
  s.WriteInt(collection.count);
  for (int32_t i = 0; i < collection.count; ++i) s.WriteInt(collection.data[i]);
}

int32_t ReadGasp(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  TT_INFO& tt = font.ttinfo;
  // Each entry takes 4 bytes: ppm, then behavior. Up to 3 trailing bytes are ignored. A record
  // shorter than 4 bytes replaces the table with none.
  int32_t n = length / 4;
  TT_GASP* gasp = n > 0 ? new TT_GASP[size_t(n)] : nullptr;
  for (int32_t i = 0; i < n; ++i) {
    gasp[i].ppm = GetU16(p + 4 * i);
    gasp[i].behavior = GetU16(p + 4 * i + 2);
  }
  delete[] tt.gasp;
  tt.gasp = gasp;
  tt.gasp_count = n;
  return 1;
}
void WriteGasp(PAYLOAD_WRITER& w, const FONT& font) {
  const TT_INFO& tt = font.ttinfo;
  // An empty table writes no record, so reading keeps whatever the font had.
  if (tt.gasp == nullptr || tt.gasp_count <= 0) return;
  std::string bytes(size_t(tt.gasp_count) * 4, '\0');
  uint8_t* b = reinterpret_cast<uint8_t*>(bytes.data());
  for (int32_t i = 0; i < tt.gasp_count; ++i) {
    vfb::PutU16(b + 4 * i, tt.gasp[i].ppm);
    vfb::PutU16(b + 4 * i + 2, tt.gasp[i].behavior);
  }
  w.Raw(1265, b, int32_t(bytes.size()));
}

void WriteVdmx(BYTESTREAM& s, const TT_INFO& tt) {
  // A table without storage is written as a count of 0 with no entries.
  int32_t vdmx = tt.vdmx != nullptr && tt.vdmx_count > 0 ? tt.vdmx_count : 0;
  s.WriteInt(vdmx);
  for (int32_t i = 0; i < vdmx; ++i) {
    s.WriteInt(tt.vdmx[i].y_pel_height);
    s.WriteInt(tt.vdmx[i].y_max);
    s.WriteInt(tt.vdmx[i].y_min);
  }
}

// 1278 and 1279 also tell the whole-font reader that the hinting metrics
// were stored.
int32_t ReadHintingAscender(FONT& font, VFB_HEADER_STATE& state, const uint8_t* p, int32_t length) {
  // The flag is set before the length check, so a record of the wrong length still tells the
  // reader the metrics were stored.
  state.hinting_metrics = 1;
  if (length != 2) return 1;
  font.ttinfo.hhea_ascender = int16_t(GetU16(p));
  return 1;
}
void WriteHintingAscender(PAYLOAD_WRITER& w, const FONT& font) {
  w.U16(1278, uint16_t(font.ttinfo.hhea_ascender));
}
int32_t ReadHintingDescender(FONT& font, VFB_HEADER_STATE& state, const uint8_t* p, int32_t length) {
  state.hinting_metrics = 1;
  if (length != 2) return 1;
  font.ttinfo.hhea_descender = int16_t(GetU16(p));
  return 1;
}
void WriteHintingDescender(PAYLOAD_WRITER& w, const FONT& font) {
  w.U16(1279, uint16_t(font.ttinfo.hhea_descender));
}

int32_t ReadStemThresholdsRecord(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  PAYLOAD_READER r(p, length);
  return ReadStemThresholds(r, font) ? 1 : 0;
}

int32_t ReadStemWidthsRecord(FONT& font, VFB_HEADER_STATE& state, const uint8_t* p, int32_t length) {
  // The flag marks that stem names came from the file and not from the snap values.
  state.stem_names = 1;
  PAYLOAD_READER r(p, length);
  return ReadStemWidths(r, font.ttinfo) ? 1 : 0;
}

int32_t ReadStemPpm1(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  PAYLOAD_READER r(p, length);
  TT_INFO& tt = font.ttinfo;
  // The record has no count. It holds one value per stem already in the lists, so 1268, 1269 or
  // 1266 must size them first, as the writing order does.
  for (auto* list : {&tt.hstem_data, &tt.vstem_data})
    for (int32_t i = 0; i < list->count; ++i) list->data[i].ppm1 = int16_t(r.s.ReadInt());
  return r.s.IsOverrun() ? 0 : 1;
}
void WriteStemPpm1(PAYLOAD_WRITER& w, const FONT& font) {
  const TT_INFO& tt = font.ttinfo;
  BYTESTREAM& s = w.Begin();
  for (const auto* list : {&tt.hstem_data, &tt.vstem_data})
    for (int32_t i = 0; i < list->count; ++i) s.WriteInt(list->data[i].ppm1);
  w.Packed(1524);
}

int32_t ReadZones(FONT& font, VFB_HEADER_STATE& state, const uint8_t* p, int32_t length) {
  // The flag is set before decoding, so it stays set even when the zones fail.
  state.zones = 1;
  PAYLOAD_READER r(p, length);
  TT_INFO& tt = font.ttinfo;
  return ReadZoneList(r, tt.top_zones) && ReadZoneList(r, tt.bottom_zones) ? 1 : 0;
}
void WriteZones(PAYLOAD_WRITER& w, const FONT& font) {
  BYTESTREAM& s = w.Begin();
  WriteZoneList(s, font.ttinfo.top_zones);
  WriteZoneList(s, font.ttinfo.bottom_zones);
  w.Packed(1255);
}

int32_t ReadUnicodeRanges(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  // Exactly 16 bytes, four 32-bit range values. Any other length fails the read.
  if (length != 16) return 0;
  for (int32_t i = 0; i < 4; ++i) font.ttinfo.os2_ul_unicode_range[i] = GetU32(p + 4 * i);
  return 1;
}
void WriteUnicodeRanges(PAYLOAD_WRITER& w, const FONT& font) {
  uint8_t ranges[16];
  for (int32_t i = 0; i < 4; ++i) vfb::PutU32(ranges + 4 * i, font.ttinfo.os2_ul_unicode_range[i]);
  w.Raw(2021, ranges, 16);
}

int32_t ReadMeasurement(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  if (length != 2) return 0;
  // Read with its sign: the line may lie below the baseline.
  int32_t v = int16_t(GetU16(p));
  font.measurement = 0;
  // The value is kept only when it lies within 5 units per em either way. With upm 1000, -700 is
  // kept and 6000 reads as 0. upm is written earlier.
  if ((v < 0 ? -v : v) < 5 * int32_t(font.info.upm)) font.measurement = v;
  return 1;
}
// Only the low 16 bits are written. The reader restores the sign by casting to int16_t.
void WriteMeasurement(PAYLOAD_WRITER& w, const FONT& font) { w.U16(2032, uint32_t(font.measurement)); }

void WriteZoneDeltas(BYTESTREAM& s, const TT_INFO& tt) {
  s.WriteInt(tt.zone_deltas.count);
  for (int32_t i = 0; i < tt.zone_deltas.count; ++i) {
    const ZONE_DELTA& d = tt.zone_deltas.data[i];
    s.WriteInt(d.zone);
    s.WriteInt(d.ppm);
    s.WriteInt(d.delta);
  }
}

// Only bit 0 is kept; a record of another length is passed over.
int32_t ReadKerningModified(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  if (length == 4) font.kerning_modified = GetI32(p) & 1;
  return 1;
}
void WriteKerningModified(PAYLOAD_WRITER& w, const FONT& font) {
  w.I32(2030, font.kerning_modified ? 1 : 0);
}

// One record per custom table: its tag, then its bytes.
int32_t ReadCustomTable(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  // The record must hold at least the 4-byte tag. Each record appends one more table, so repeated
  // records accumulate rather than replace.
  if (length < 4) return 0;
  TT_CUSTOM_TABLE* table = new TT_CUSTOM_TABLE;
  try {
    table->tag = GetU32(p);
    table->SetData(p + 4, length - 4);
    font.truetypetables.Append(&table, 1);
  } catch (...) {
    delete table;
    throw;
  }
  return 1;
}
void WriteCustomTables(PAYLOAD_WRITER& w, const FONT& font) {
  // One 2014 record per table that is not null. A table without data is written as its tag alone.
  for (int32_t i = 0; i < font.truetypetables.count; ++i) {
    const TT_CUSTOM_TABLE* table = font.truetypetables.data[i];
    if (table == nullptr) continue;
    int32_t size = table->data != nullptr && table->size > 0 ? table->size : 0;
    BYTESTREAM& s = w.Begin();
    uint8_t tag[4];
    vfb::PutU32(tag, table->tag);
    s.WriteBytes(tag, 4);
    s.WriteBytes(table->data, size);
    w.Packed(2014);
  }
}

int32_t ReadFeatures(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  // The text is parsed into a new OT_DATA, which replaces the old layout only after parsing
  // returns.
  OT_DATA* layout = new OT_DATA;
  try {
    ParseFeatureText(layout, reinterpret_cast<const char*>(p), length);
  } catch (...) {
    delete layout;
    throw;
  }
  delete font.layout;
  font.layout = layout;
  return 1;
}
void WriteFeatures(PAYLOAD_WRITER& w, const FONT& font) {
  if (font.layout == nullptr) return;
  std::string text;
  // Writes the feature text with an empty tag. A font without layout data writes no record.
  font.layout->WriteFeaturesWithTag(text, "");
  w.Raw(1276, text.data(), int32_t(text.size()));
}

// One record per class definition.
int32_t ReadClass(FONT& font, VFB_HEADER_STATE&, const uint8_t* p, int32_t length) {
  // Each non-empty record appends one class. A record of length 0 adds nothing.
  if (length == 0) return 1;
  std::string text(reinterpret_cast<const char*>(p), size_t(length));
  char* copy = StrDup(text.c_str());
  if (copy == nullptr) return 1;  // nothing but control bytes
  try {
    font.classes.Append(&copy, 1);
  } catch (...) {
    StrFree(&copy);
    throw;
  }
  return 1;
}
void WriteClasses(PAYLOAD_WRITER& w, const FONT& font) {
  for (int32_t i = 0; i < font.classes.count; ++i)
    if (font.classes.data[i] != nullptr) w.Text(1277, font.classes.data[i]);
}

// Rows are in writing order. The readers rely on it: 1503 comes before 1517, upm before 2032, and
// the stem records before 1524.
const HeaderRecord kRecords[] = {
    Text(1026, 0, HEADER_REF(info.font_name)),
    // The naming and PostScript fields.
    Special(1503, kNaming, ReadMasterCount, WriteMasterCount),
    Special(1517, kNaming, ReadWeights, WriteWeights),
    Number(1044, Kind::I32, kNaming, HEADER_NUMBER(info.unique_id)),
    Text(1046, kNaming, HEADER_REF(info.version)),
    Text(1038, kNaming, HEADER_REF(info.notice)),
    Text(1025, kNaming, HEADER_REF(info.full_name)),
    Text(1027, kNaming, HEADER_REF(info.family_name)),
    Text(1024, kNaming, HEADER_REF(info.pref_family_name)),
    Text(1056, kNaming, HEADER_REF(info.menu_name)),
    Text(1092, kNaming, HEADER_REF(info.apple_name)),
    Text(1028, kNaming, HEADER_REF(info.weight)),
    Text(1065, kNaming, HEADER_REF(info.width)),
    Text(1069, kNaming, HEADER_REF(info.license)),
    Text(1070, kNaming, HEADER_REF(info.license_url)),
    Text(1037, kNaming, HEADER_REF(info.copyright)),
    Text(1061, kNaming, HEADER_REF(info.trademark)),
    Text(1062, kNaming, HEADER_REF(info.designer)),
    Text(1063, kNaming, HEADER_REF(info.designer_url)),
    Text(1064, kNaming, HEADER_REF(info.vendor_url)),
    Text(1039, kNaming, HEADER_REF(info.source)),
    Number(1034, Kind::U16, kNaming, HEADER_NUMBER(info.is_fixed_pitch)),
    Number(1048, Kind::S16, kNaming | kStrict, HEADER_NUMBER(info.weight_code)),
    Real(1029, kNaming, HEADER_REF(info.italic_angle)),
    Real(1047, kNaming, HEADER_REF(info.slant_angle)),
    Number(1030, Kind::S16, kNaming, HEADER_NUMBER(info.underline_position)),
    Number(1031, Kind::S16, kNaming, HEADER_NUMBER(info.underline_thickness)),
    Number(1054, Kind::U16, kNaming, HEADER_NUMBER(info.ms_charset)),
    Special(1118, kNaming, ReadPanose, WritePanose),
    // The TrueType name texts, after the PANOSE bytes.
    Text(1128, kNaming, HEADER_REF(info.tt_version)),
    Text(1129, kNaming, HEADER_REF(info.tt_u_id)),
    Text(1127, kNaming, HEADER_REF(info.style_name)),
    Text(1137, kNaming, HEADER_REF(info.pref_style_name)),
    Text(1139, kNaming, HEADER_REF(info.mac_compatible)),
    Text(1140, kNaming, HEADER_REF(info.sample_text)),
    Special(1121, kNaming, ReadVendor, WriteVendor),
    Special(1133, kNaming, ReadXuid, WriteXuid),
    Special(1134, kNaming, ReadXuidCount, WriteXuidCount),
    Number(1132, Kind::U16, kNaming, HEADER_NUMBER(info.year)),
    Number(1130, Kind::U16, kNaming, HEADER_NUMBER(info.version_major)),
    Number(1131, Kind::U16, kNaming, HEADER_NUMBER(info.version_minor)),
    Number(1135, Kind::U16, kNaming, HEADER_NUMBER(info.upm)),
    Number(1090, Kind::U16, kNaming | kStrict, HEADER_NUMBER(info.fond_id)),
    Number(1093, Kind::U16, kNaming | kStrict, HEADER_NUMBER(info.auto_flex)),
    Special(1068, kNaming, ReadPacked<&FONT::collection, ReadCollection>,
            WritePacked<1068, &FONT::collection, WriteCollection>),
    // The per-master hinting array counts.
    Number(1530, Kind::Count, kEven, HEADER_NUMBER(info.blue_values_num), 14),
    Number(1531, Kind::Count, 0, HEADER_NUMBER(info.other_blues_num), 10),
    Number(1532, Kind::Count, 0, HEADER_NUMBER(info.family_blues_num), 14),
    Number(1533, Kind::Count, 0, HEADER_NUMBER(info.family_other_blues_num), 10),
    Number(1534, Kind::Count, 0, HEADER_NUMBER(info.stem_snap_h_num), 12),
    Number(1535, Kind::Count, 0, HEADER_NUMBER(info.stem_snap_v_num), 12),
    Number(1267, Kind::U16, 0, HEADER_NUMBER(info.font_style)),
    Number(1057, Kind::U16, kWhenSet, HEADER_NUMBER(info.pcl_id)),
    Number(1058, Kind::U16, kWhenSet, HEADER_NUMBER(info.vp_id)),
    Number(1060, Kind::U16, 0, HEADER_NUMBER(info.ms_id)),
    Number(1055, Kind::U16, kReadOnly, HEADER_NUMBER(info.ms_id)),
    Text(1059, kWhenSet, HEADER_REF(info.pcl_chars_set)),
    // TrueType.
    Block(1261, HEADER_REF(ttinfo.cvt), HEADER_REF(ttinfo.cvt_length)),
    Block(1262, HEADER_REF(ttinfo.prep), HEADER_REF(ttinfo.prep_length)),
    Block(1263, HEADER_REF(ttinfo.fpgm), HEADER_REF(ttinfo.fpgm_length)),
    Special(1265, 0, ReadGasp, WriteGasp),
    Special(1264, 0, ReadPacked<&FONT::ttinfo, ReadKeyList>, WritePacked<1264, &FONT::ttinfo, WriteKeyList>),
    Special(1271, 0, ReadPacked<&FONT::ttinfo, ReadVdmx>, WritePacked<1271, &FONT::ttinfo, WriteVdmx>),
    Number(1270, Kind::S16, 0, HEADER_NUMBER(ttinfo.hhea_line_gap)),
    Special(1278, 0, ReadHintingAscender, WriteHintingAscender),
    Special(1279, 0, ReadHintingDescender, WriteHintingDescender),
    Special(1268, 0, ReadStemThresholdsRecord, WritePacked<1268, &FONT::ttinfo, WriteStemThresholds>),
    Special(1269, 0, ReadStemWidthsRecord, WritePacked<1269, &FONT::ttinfo, WriteStemWidths>),
    Special(1524, 0, ReadStemPpm1, WriteStemPpm1),
    Special(1266, kReadOnly, ReadPacked<&FONT::ttinfo, ReadOldStems>, nullptr),
    Special(1255, 0, ReadZones, WriteZones),
    Special(2021, 0, ReadUnicodeRanges, WriteUnicodeRanges),
    Number(1272, Kind::U16, kStrict, HEADER_NUMBER(ttinfo.stem_snap_precision)),
    Number(1274, Kind::U16, kStrict, HEADER_NUMBER(ttinfo.zoneppm)),
    Number(1275, Kind::U16, kStrict, HEADER_NUMBER(ttinfo.codeppm)),
    Number(1604, Kind::U16, kStrict, HEADER_NUMBER(ttinfo.dropoutppm)),
    Special(2032, 0, ReadMeasurement, WriteMeasurement),
    Special(1273, 0, ReadPacked<&FONT::ttinfo, ReadZoneDeltas>,
            WritePacked<1273, &FONT::ttinfo, WriteZoneDeltas>),
    Special(1138, 0, ReadPacked<&FONT::ttinfo, ReadNames>, WritePacked<1138, &FONT::ttinfo, WriteNames>),
    Special(1141, 0, ReadPacked<&FONT::ttinfo, ReadCmaps>, WritePacked<1141, &FONT::ttinfo, WriteCmaps>),
    Special(1136, 0, ReadPacked<&FONT::pclt, ReadPclt>, WritePacked<1136, &FONT::pclt, WritePclt>),
    Number(2022, Kind::U16, kStrict, HEADER_NUMBER(pclt.present)),
    // The font's own texts and blocks.
    Text(2025, kWhenSet, HEADER_REF(note)),
    // The scripts' dictionary is pickled text: kept as it is, never decoded.
    Text(2033, kWhenSet, HEADER_REF(customdict)),
    Special(2030, 0, ReadKerningModified, WriteKerningModified),
    Special(2016, 0, ReadOwnedBlock<&FONT::customdata>, WriteOwnedBlock<2016, &FONT::customdata>),
    Special(2024, 0, ReadOwnedBlock<&FONT::class_metrics_flags>,
            WriteOwnedBlock<2024, &FONT::class_metrics_flags>),
    Special(2026, 0, ReadOwnedBlock<&FONT::class_flags>, WriteOwnedBlock<2026, &FONT::class_flags>),
    Special(2014, 0, ReadCustomTable, WriteCustomTables),
    Special(1276, 0, ReadFeatures, WriteFeatures),
    Special(1277, 0, ReadClass, WriteClasses),
    // The older form of the first master's PostScript metrics.
    Number(1040, Kind::S16, kReadOnly | kStrict, HEADER_NUMBER(hinting_sets.masters[0].ascender)),
    Number(1041, Kind::S16, kReadOnly | kStrict, HEADER_NUMBER(hinting_sets.masters[0].descender)),
    Number(1042, Kind::S16, kReadOnly | kStrict, HEADER_NUMBER(hinting_sets.masters[0].cap_height)),
    Number(1043, Kind::S16, kReadOnly | kStrict, HEADER_NUMBER(hinting_sets.masters[0].x_height)),
};

#undef HEADER_NUMBER
#undef HEADER_REF

const HeaderRecord* FindRecord(int32_t tag) {
  // A linear search for the first row with the tag. Each tag appears once, although 1060 and 1055
  // both fill ms_id.
  for (const HeaderRecord& r : kRecords)
    if (r.tag == tag) return &r;
  return nullptr;
}

// Fixed-size records take exactly their size. Another length fails the
// read for the records marked strict; any other such record is skipped and
// its field keeps its value, as is a count its array cannot hold.
int32_t ReadRecord(FONT& font, VFB_HEADER_STATE& state, int32_t tag, const uint8_t* p, int32_t length) {
  const HeaderRecord* r = FindRecord(tag);
  // A tag with no row is passed over as a success.
  if (r == nullptr) return 1;  // not a record of this group: skipped
  // A fixed-size record of another length answers 0, which fails the read, for strict rows and 1,
  // which skips it, for the others.
  const int32_t wrongLength = (r->flags & kStrict) ? 0 : 1;
  switch (r->kind) {
    case Kind::Text:
      SetText(r->text(font), p, length);
      return 1;
    case Kind::U16:
      if (length != 2) return wrongLength;
      r->set(font, GetU16(p));
      return 1;
    case Kind::S16:
      if (length != 2) return wrongLength;
      r->set(font, int16_t(GetU16(p)));
      return 1;
    case Kind::I32:
      if (length != 4) return wrongLength;
      r->set(font, GetI32(p));
      return 1;
    case Kind::Double:
      if (length != 8) return wrongLength;
      r->real(font) = vfb::GetDouble(p);
      return 1;
    case Kind::Count: {
      if (length != 2) return wrongLength;
      int32_t n = GetU16(p);
      // A count over the array's capacity, or an odd count where evenness is required, is skipped.
      // For blue values, 15 is over the limit of 14 and 13 is odd, so both leave the old count.
      if (n > r->limit || ((r->flags & kEven) && n % 2 != 0)) return 1;
      r->set(font, n);
      return 1;
    }
    case Kind::Block:
      // The block is replaced by a copy of the payload. A record of length 0 leaves it null.
      ReplaceBlock(r->block(font), r->length(font), p, length);
      return 1;
    case Kind::Special:
      return r->read(font, state, p, length);
  }
  return 1;
}

void WriteRecord(PAYLOAD_WRITER& w, const HeaderRecord& r, const FONT& font) {
  FONT& f = const_cast<FONT&>(font);  // the accessors serve both directions; nothing is changed
  const bool whenSet = (r.flags & kWhenSet) != 0;
  switch (r.kind) {
    case Kind::Text: {
      const char* text = r.text(f);
      if (!whenSet || text != nullptr) w.Text(r.tag, text);
      return;
    }
    case Kind::U16:
    case Kind::S16:
    case Kind::Count: {
      int64_t v = r.get(font);
      // Rows marked kWhenSet are written only for values of 0 or more. All three kinds go out as
      // the low 16 bits: an S16 of -5 is written as 0xFFFB and read back as -5.
      if (!whenSet || v >= 0) w.U16(r.tag, uint32_t(v));
      return;
    }
    // I32 and Double rows are always written, whatever their flags.
    case Kind::I32: w.I32(r.tag, int32_t(r.get(font))); return;
    case Kind::Double: w.Double(r.tag, r.real(f)); return;
    case Kind::Block: {
      const uint8_t* block = r.block(f);
      int32_t length = r.length(f);
      // A block is written only when it holds bytes, so reading never replaces it with an empty
      // one.
      if (block != nullptr && length > 0) w.Raw(r.tag, block, length);
      return;
    }
    case Kind::Special: r.write(w, font); return;
  }
}

}  // namespace

// Any write that fails clears w.ok, and the group answers 0 only at the end.
int32_t WriteHeaderGroup(VFB_RECORD_SINK& sink, const FONT& font, int32_t options) {
  PAYLOAD_WRITER w(sink);
  w.Empty(VFB_TAG_HEADER_BEGIN);
  for (const HeaderRecord& r : kRecords) {
    if (r.flags & kReadOnly) continue;
    if ((r.flags & kNaming) && !(options & VFB_OPTION_NAMES)) continue;
    WriteRecord(w, r, font);
  }
  w.Empty(VFB_TAG_HEADER_END);
  return w.ok ? 1 : 0;
}

// Splits the table's tags into written and read-only lists. Either pointer may be null to leave
// that list out.
void HeaderGroupTags(std::vector<int32_t>* written, std::vector<int32_t>* readOnly) {
  for (const HeaderRecord& r : kRecords) {
    std::vector<int32_t>* list = (r.flags & kReadOnly) ? readOnly : written;
    if (list != nullptr) list->push_back(r.tag);
  }
}

void BeginHeaderGroup(FONT& font, VFB_HEADER_STATE& state) {
  // The master count starts at 1, so a 1517 record read before any 1503 is expected to be 8 bytes.
  state = VFB_HEADER_STATE();
  font.design_space->master_count = 1;
}

int32_t ReadHeaderRecord(FONT& font, VFB_HEADER_STATE& state, int32_t tag,
                         const uint8_t* payload, int32_t length) {
  // A negative length, or a null payload with bytes to read, fails at once.
  if (length < 0 || (length > 0 && payload == nullptr)) return 0;
  try {
    return ReadRecord(font, state, tag, payload, length);
  } catch (...) {
    return 0;  // out of memory: the read fails
  }
}

void EndHeaderGroup(FONT& font, const VFB_HEADER_STATE&) {
  // The read weights are also kept as the saved weight vector.
  font.saved_weight_vector.Copy(&font.info.weight_vector);
  // A delta names a zone by its place in the bottom and top lists together.
  TT_INFO& tt = font.ttinfo;
  // Delta zone indices count the top and bottom lists together. With 2 top and 3 bottom zones, 0
  // to 4 are kept and 5 is dropped, in order.
  int32_t zones = tt.top_zones.count + tt.bottom_zones.count;
  int32_t kept = 0;
  for (int32_t i = 0; i < tt.zone_deltas.count; ++i) {
    ZONE_DELTA d = tt.zone_deltas.data[i];
    if (d.zone < 0 || d.zone >= zones) continue;
    tt.zone_deltas.data[kept++] = d;
  }
  if (kept < tt.zone_deltas.count) tt.zone_deltas.Delete(kept, tt.zone_deltas.count - kept);
  // A style of 0 is replaced by 0x40 once the group is read.
  if (font.info.font_style == 0) font.info.font_style = 0x40;
}

int32_t ReadHeaderGroup(VFB_RECORD_SOURCE& source, FONT& font, VFB_HEADER_STATE& state,
                        int32_t* endTag) {
  // Reading ends at the header's end tag or at end of file. Either one runs EndHeaderGroup and can
  // be reported through endTag.
  BeginHeaderGroup(font, state);
  for (;;) {
    int32_t tag;
    const uint8_t* payload;
    int32_t length;
    // A source that cannot deliver a record fails the group. Its own fault is left as it set it.
    if (!source.Next(tag, payload, length)) return 0;
    if (tag == VFB_TAG_HEADER_END || tag == VFB_TAG_END_OF_FILE) {
      if (endTag) *endTag = tag;
      EndHeaderGroup(font, state);
      return 1;
    }
    if (!ReadHeaderRecord(font, state, tag, payload, length)) {
      // The record's readers name no byte of their own: the fault is the
      // record's, where its payload begins.
      source.fault.Set(kReadErrorBadData, kReadPartRecord, tag, source.PayloadOffset(), -1, kReasonHeaderRecord);
      return 0;
    }
  }
}

int32_t WriteFontHeader(VFB_WRITER& writer, const FONT& font) {
  VFB_WRITER_RECORDS sink(writer);
  // Only a failed group fails the writer. The answer then follows the writer's whole state.
  if (!WriteHeaderGroup(sink, font, writer.options)) writer.Fail();
  return writer.IsGood() ? 1 : 0;
}

int32_t ReadFontHeader(VFB_READER& reader, FONT& font) {
  VFB_READER_RECORDS source(reader);
  VFB_HEADER_STATE state;
  if (!ReadHeaderGroup(source, font, state)) {
    // The source's fault, when set, is handed to the reader before it is failed.
    if (source.fault.IsSet()) reader.FailWith(source.fault);
    reader.Fail();
  }
  // The three flags are passed on even after a failed read, as far as the state got.
  reader.hintingMetricsPresent = state.hinting_metrics != 0;
  reader.stemNamesPresent = state.stem_names != 0;
  reader.ttZonesPresent = state.zones != 0;
  return reader.IsGood() ? 1 : 0;
}
