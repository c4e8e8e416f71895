#include "files/native/vfb_header_group.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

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

struct TextField {
  int32_t tag;
  char* FONT_INFO::*member;
};

// The texts written with the naming option, in writing order (1026, the
// font name, is written always and first).
const TextField kNamingTexts[] = {
    {1046, &FONT_INFO::version},       {1038, &FONT_INFO::notice},
    {1025, &FONT_INFO::full_name},     {1027, &FONT_INFO::family_name},
    {1024, &FONT_INFO::pref_family_name}, {1056, &FONT_INFO::menu_name},
    {1092, &FONT_INFO::apple_name},    {1028, &FONT_INFO::weight},
    {1065, &FONT_INFO::width},         {1069, &FONT_INFO::license},
    {1070, &FONT_INFO::license_url},   {1037, &FONT_INFO::copyright},
    {1061, &FONT_INFO::trademark},     {1062, &FONT_INFO::designer},
    {1063, &FONT_INFO::designer_url},  {1064, &FONT_INFO::vendor_url},
    {1039, &FONT_INFO::source},
};
// The TrueType name texts, written after the PANOSE bytes.
const TextField kTrueTypeTexts[] = {
    {1128, &FONT_INFO::tt_version},    {1129, &FONT_INFO::tt_u_id},
    {1127, &FONT_INFO::style_name},    {1137, &FONT_INFO::pref_style_name},
    {1139, &FONT_INFO::mac_compatible}, {1140, &FONT_INFO::sample_text},
};

// The per-master hinting array counts (1530 to 1535): member, capacity, and
// whether the entries come in pairs.
struct CountField {
  int32_t tag;
  int32_t FONT_INFO::*member;
  int32_t capacity;
  bool even;
};
const CountField kCounts[] = {
    {1530, &FONT_INFO::blue_values_num, 14, true},
    {1531, &FONT_INFO::other_blues_num, 10, false},
    {1532, &FONT_INFO::family_blues_num, 14, false},
    {1533, &FONT_INFO::family_other_blues_num, 10, false},
    {1534, &FONT_INFO::stem_snap_h_num, 12, false},
    {1535, &FONT_INFO::stem_snap_v_num, 12, false},
};

// The TrueType key list (1264): the keys whose value is one packed integer
// kept in a 32-bit member.
struct KeyField {
  int32_t key;
  int32_t TT_INFO::*member;
};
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
const KeyField* FindIntKey(int32_t key) {
  for (const KeyField& k : kIntKeys)
    if (k.key == key) return &k;
  return nullptr;
}

void WriteKey(BYTESTREAM& s, int32_t key, int32_t value) {
  s.WriteByte(key);
  s.WriteInt(value);
}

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
  s.WriteByte(84);
  s.WriteInt(int32_t(tt.os2_ul_code_page_range1));
  s.WriteInt(int32_t(tt.os2_ul_code_page_range2));
  s.WriteByte(50);
}

// A stem name's length as stored: one byte, at most 63.
int32_t StemNameLength(const TT_STEM& stem) { return int32_t(strnlen(stem.name, 63)); }

void WriteStemLists(PAYLOAD_WRITER& w, const TT_INFO& tt) {
  const EXARRAY<TT_STEM>* lists[2] = {&tt.hstem_data, &tt.vstem_data};
  BYTESTREAM& s = w.Begin();
  for (const auto* list : lists) {
    s.WriteInt(list->count);
    for (int32_t i = 0; i < list->count; ++i) {
      const TT_STEM& st = list->data[i];
      s.WriteInt(st.ppm2);
      s.WriteInt(st.ppm3);
      s.WriteInt(st.ppm4);
      s.WriteInt(st.ppm5);
    }
  }
  w.Packed(1268);
  w.Begin();
  for (const auto* list : lists) {
    s.WriteInt(list->count);
    for (int32_t i = 0; i < list->count; ++i) {
      const TT_STEM& st = list->data[i];
      s.WriteInt(st.width);
      int32_t n = StemNameLength(st);
      s.WriteByte(n);
      s.WriteBytes(st.name, n);
      s.WriteInt(st.ppm6);
    }
  }
  w.Packed(1269);
  w.Begin();
  for (const auto* list : lists)
    for (int32_t i = 0; i < list->count; ++i) s.WriteInt(list->data[i].ppm1);
  w.Packed(1524);
}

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
  int32_t n = r.s.ReadInt();
  if (n < 0 || n > 255 || n > r.s.GetRemaining()) return false;
  uint8_t* copy = n > 0 ? new uint8_t[size_t(n)] : nullptr;
  r.s.ReadBytes(copy, n);
  delete[] list;
  list = copy;
  listCount = uint8_t(n);
  return true;
}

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
  if (n <= 0) {
    list.RemoveAll();
    return;
  }
  if (n < list.count) list.Delete(n, list.count - n);
  int32_t from = list.count;
  list.At(n - 1);
  for (int32_t i = from; i < n; ++i) list.data[i].Clear();
}

void StemName(TT_STEM& stem, int32_t list, int32_t width) {
  std::snprintf(stem.name, sizeof stem.name, list == 0 ? "Y: %d" : "X: %d", int(width));
}

// 1268: per list a count, then four pixel thresholds per stem; widths and
// names come from the first master's stem snap values.
bool ReadStemThresholds(PAYLOAD_READER& r, FONT& font) {
  EXARRAY<TT_STEM>* lists[2] = {&font.ttinfo.hstem_data, &font.ttinfo.vstem_data};
  const PS_HINTING& master = font.hinting_sets.masters[0];
  for (int32_t l = 0; l < 2; ++l) {
    int32_t n = r.Count(4);
    if (n < 0) return false;
    SizeStems(*lists[l], n);
    for (int32_t i = 0; i < n; ++i) {
      TT_STEM& st = lists[l]->data[i];
      // The snap arrays hold 12 values; a longer list has none for the rest.
      int32_t snap = i < 12 ? (l == 0 ? master.stem_snap_h[i] : master.stem_snap_v[i]) : 0;
      StemName(st, l, snap);
      st.ppm2 = int16_t(r.s.ReadInt());
      st.ppm3 = int16_t(r.s.ReadInt());
      st.ppm4 = int16_t(r.s.ReadInt());
      st.ppm5 = int16_t(r.s.ReadInt());
      st.SetWidth(snap, font.info.upm);
    }
  }
  return !r.s.IsOverrun();
}

// 1269: per list a count, then per stem its width, name and ppm6.
bool ReadStemWidths(PAYLOAD_READER& r, TT_INFO& tt) {
  EXARRAY<TT_STEM>* lists[2] = {&tt.hstem_data, &tt.vstem_data};
  for (auto* list : lists) {
    int32_t n = r.Count(3);
    if (n < 0) return false;
    SizeStems(*list, n);
    for (int32_t i = 0; i < n; ++i) {
      TT_STEM& st = list->data[i];
      st.width = uint16_t(r.s.ReadInt());
      int32_t length = r.s.ReadByte();
      int32_t kept = length > 63 ? 63 : length;
      char name[64] = {};
      r.s.ReadBytes(name, kept);
      r.s.ReadBytes(nullptr, length - kept);
      if (r.s.IsOverrun()) return false;
      std::memcpy(st.name, name, sizeof st.name);
      st.ppm6 = int16_t(r.s.ReadInt());
    }
  }
  return !r.s.IsOverrun();
}

// 1266, the older stem form: per list a count, then ppm2 and ppm3 per stem.
bool ReadOldStems(PAYLOAD_READER& r, TT_INFO& tt) {
  EXARRAY<TT_STEM>* lists[2] = {&tt.hstem_data, &tt.vstem_data};
  for (auto* list : lists) {
    int32_t n = r.Count(2);
    if (n < 0) return false;
    SizeStems(*list, n);
    for (int32_t i = 0; i < n; ++i) {
      list->data[i].ppm2 = int16_t(r.s.ReadInt());
      list->data[i].ppm3 = int16_t(r.s.ReadInt());
    }
  }
  return !r.s.IsOverrun();
}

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
  std::string text(reinterpret_cast<const char*>(payload), size_t(length));
  StrAssign(&member, text.c_str());
}

const TextField* FindText(int32_t tag) {
  if (tag == 1026) {
    static const TextField kFontName = {1026, &FONT_INFO::font_name};
    return &kFontName;
  }
  for (const TextField& f : kNamingTexts)
    if (f.tag == tag) return &f;
  for (const TextField& f : kTrueTypeTexts)
    if (f.tag == tag) return &f;
  return nullptr;
}

int32_t ReadRecord(FONT& font, VFB_HEADER_STATE& state, int32_t tag, const uint8_t* p,
                   int32_t length) {
  FONT_INFO& info = font.info;
  TT_INFO& tt = font.ttinfo;
  PS_HINTING& master0 = font.hinting_sets.masters[0];

  if (const TextField* f = FindText(tag)) {
    SetText(info.*(f->member), p, length);
    return 1;
  }
  for (const CountField& c : kCounts) {
    if (c.tag != tag) continue;
    if (length != 2) return 0;
    int32_t n = GetU16(p);
    if (n > c.capacity || (c.even && n % 2 != 0)) return 0;
    info.*(c.member) = n;
    return 1;
  }

  // Fixed-size records take exactly their size; another length is a damaged
  // record and fails the read.
  auto u16 = [&](auto& member) {
    if (length != 2) return 0;
    member = static_cast<std::remove_reference_t<decltype(member)>>(GetU16(p));
    return 1;
  };
  auto s16 = [&](auto& member) {
    if (length != 2) return 0;
    member = int16_t(GetU16(p));
    return 1;
  };
  auto dbl = [&](double& member) {
    if (length != 8) return 0;
    member = vfb::GetDouble(p);
    return 1;
  };

  PAYLOAD_READER r(p, length);
  switch (tag) {
    case 1503: {
      if (length != 2) return 0;
      int32_t n = GetU16(p);
      // Outlines hold 1, 2, 4, 8 or 16 masters.
      if (n != 1 && n != 2 && n != 4 && n != 8 && n != 16) return 0;
      font.design_space->master_count = n;
      state.master_count = n;
      return 1;
    }
    case 1517: {
      int32_t n = state.master_count;
      info.weight_vector.count = n;
      if (length == 8 * n)
        for (int32_t j = 0; j < n; ++j)
          info.weight_vector.x[j] = info.weight_vector.y[j] = vfb::GetDouble(p + 8 * j);
      return 1;
    }
    case 1044:
      if (length != 4) return 0;
      info.unique_id = GetI32(p);
      return 1;
    case 1034: return u16(info.is_fixed_pitch);
    case 1048: return s16(info.weight_code);
    case 1029: return dbl(info.italic_angle);
    case 1047: return dbl(info.slant_angle);
    case 1030: return s16(info.underline_position);
    case 1031: return s16(info.underline_thickness);
    case 1054: return u16(info.ms_charset);
    case 1118:
      if (length != 10) return 0;
      std::memcpy(info.panose, p, 10);
      return 1;
    case 1121: {
      if (length != 4) return 0;
      char vendor[4];
      std::memcpy(vendor, p, 4);
      for (int32_t i = 3; i >= 0 && uint8_t(vendor[i]) <= 32; --i) vendor[i] = 0;
      std::memcpy(info.vendor, vendor, 4);
      return 1;
    }
    case 1133:
      if (length != 80) return 0;
      for (int32_t i = 0; i < 20; ++i) info.xuid[i] = GetI32(p + 4 * i);
      return 1;
    case 1134: {
      if (length != 2) return 0;
      int32_t n = GetU16(p);
      if (n > 20) return 0;
      info.xuid_num = uint16_t(n);
      return 1;
    }
    case 1132: return u16(info.year);
    case 1130: return u16(info.version_major);
    case 1131: return u16(info.version_minor);
    case 1135: return u16(info.upm);
    case 1090: return u16(info.fond_id);
    case 1093: return u16(info.auto_flex);
    case 1068:
      return ReadCollection(r, font.collection) ? 1 : 0;
    case 1267: return u16(info.font_style);
    case 1057: return u16(info.pcl_id);
    case 1058: return u16(info.vp_id);
    case 1060:
    case 1055: return u16(info.ms_id);
    case 1059: SetText(info.pcl_chars_set, p, length); return 1;
    case 1261: ReplaceBlock(tt.cvt, tt.cvt_length, p, length); return 1;
    case 1262: ReplaceBlock(tt.prep, tt.prep_length, p, length); return 1;
    case 1263: ReplaceBlock(tt.fpgm, tt.fpgm_length, p, length); return 1;
    case 1265: {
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
    case 1264: return ReadKeyList(r, tt) ? 1 : 0;
    case 1271: return ReadVdmx(r, tt) ? 1 : 0;
    case 1270: return s16(tt.hhea_line_gap);
    case 1278:
    case 1279:
      state.hinting_metrics = 1;
      return s16(tag == 1278 ? tt.hhea_ascender : tt.hhea_descender);
    case 1268: return ReadStemThresholds(r, font) ? 1 : 0;
    case 1269:
      state.stem_names = 1;
      return ReadStemWidths(r, tt) ? 1 : 0;
    case 1266: return ReadOldStems(r, tt) ? 1 : 0;
    case 1524: {
      EXARRAY<TT_STEM>* lists[2] = {&tt.hstem_data, &tt.vstem_data};
      for (auto* list : lists)
        for (int32_t i = 0; i < list->count; ++i) list->data[i].ppm1 = int16_t(r.s.ReadInt());
      return r.s.IsOverrun() ? 0 : 1;
    }
    case 1255:
      state.zones = 1;
      return ReadZoneList(r, tt.top_zones) && ReadZoneList(r, tt.bottom_zones) ? 1 : 0;
    case 2021:
      if (length != 16) return 0;
      for (int32_t i = 0; i < 4; ++i) tt.os2_ul_unicode_range[i] = GetU32(p + 4 * i);
      return 1;
    case 1272: return u16(tt.stem_snap_precision);
    case 1274: return u16(tt.zoneppm);
    case 1275: return u16(tt.codeppm);
    case 1604: return u16(tt.dropoutppm);
    case 2032: {
      if (length != 2) return 0;
      // Read with its sign: the line may lie below the baseline.
      int32_t v = int16_t(GetU16(p));
      font.measurement = 0;
      if ((v < 0 ? -v : v) < 5 * int32_t(info.upm)) font.measurement = v;
      return 1;
    }
    case 1273: return ReadZoneDeltas(r, tt) ? 1 : 0;
    case 1138: return ReadNames(r, tt) ? 1 : 0;
    case 1141: return ReadCmaps(r, tt) ? 1 : 0;
    case 1136: return ReadPclt(r, font.pclt) ? 1 : 0;
    case 2022: return u16(font.pclt.reserved);
    case 2025: SetText(font.note, p, length); return 1;
    // The scripts' dictionary is pickled text: kept as it is, never decoded.
    case 2033: SetText(font.customdict, p, length); return 1;
    case 2030:
      if (length == 4) font.kerning_modified = GetI32(p) & 1;
      return 1;
    case 2016: font.customdata.Assign(p, length); return 1;
    case 2024:
      font.class_metrics_flags.Assign(p, length);
      return 1;
    case 2026: font.class_flags.Assign(p, length); return 1;
    case 2014: {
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
    case 1276: {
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
    case 1277: {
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
    case 1040: return s16(master0.ascender);
    case 1041: return s16(master0.descender);
    case 1042: return s16(master0.cap_height);
    case 1043: return s16(master0.x_height);
    default:
      return 1;  // not a record of this group: skipped
  }
}

}  // namespace

int32_t WriteHeaderGroup(VFB_RECORD_SINK& sink, const FONT& font, int32_t options) {
  PAYLOAD_WRITER w(sink);
  const FONT_INFO& info = font.info;
  const TT_INFO& tt = font.ttinfo;
  BYTESTREAM& s = w.s;

  w.Empty(VFB_TAG_HEADER_BEGIN);
  w.Text(1026, info.font_name);
  if (options & VFB_OPTION_NAMES) {
    int32_t masters = font.design_space->master_count;
    if (masters < 1 || masters > 16) masters = 1;
    w.U16(1503, uint32_t(masters));
    uint8_t weights[8 * 16];
    for (int32_t j = 0; j < masters; ++j) vfb::PutDouble(weights + 8 * j, info.weight_vector.x[j]);
    w.Raw(1517, weights, 8 * masters);
    w.I32(1044, info.unique_id);
    for (const TextField& f : kNamingTexts) w.Text(f.tag, info.*(f.member));
    w.U16(1034, uint32_t(info.is_fixed_pitch));
    w.U16(1048, uint32_t(info.weight_code));
    w.Double(1029, info.italic_angle);
    w.Double(1047, info.slant_angle);
    w.U16(1030, uint16_t(info.underline_position));
    w.U16(1031, uint16_t(info.underline_thickness));
    w.U16(1054, info.ms_charset);
    w.Raw(1118, info.panose, 10);
    for (const TextField& f : kTrueTypeTexts) w.Text(f.tag, info.*(f.member));
    w.Raw(1121, info.vendor, 4);
    uint8_t xuid[80];
    for (int32_t i = 0; i < 20; ++i) vfb::PutU32(xuid + 4 * i, uint32_t(info.xuid[i]));
    w.Raw(1133, xuid, 80);
    w.U16(1134, info.xuid_num);
    w.U16(1132, info.year);
    w.U16(1130, info.version_major);
    w.U16(1131, info.version_minor);
    w.U16(1135, info.upm);
    w.U16(1090, info.fond_id);
    w.U16(1093, uint32_t(info.auto_flex));
    w.Begin();
    s.WriteInt(font.collection.count);
    for (int32_t i = 0; i < font.collection.count; ++i) s.WriteInt(font.collection.data[i]);
    w.Packed(1068);
  }
  for (const CountField& c : kCounts) w.U16(c.tag, uint32_t(info.*(c.member)));
  w.U16(1267, info.font_style);
  if (info.pcl_id >= 0) w.U16(1057, uint32_t(info.pcl_id));
  if (info.vp_id >= 0) w.U16(1058, uint32_t(info.vp_id));
  w.U16(1060, uint32_t(info.ms_id));
  if (info.pcl_chars_set != nullptr) w.Text(1059, info.pcl_chars_set);
  if (tt.cvt != nullptr && tt.cvt_length > 0) w.Raw(1261, tt.cvt, tt.cvt_length);
  if (tt.prep != nullptr && tt.prep_length > 0) w.Raw(1262, tt.prep, tt.prep_length);
  if (tt.fpgm != nullptr && tt.fpgm_length > 0) w.Raw(1263, tt.fpgm, tt.fpgm_length);
  if (tt.gasp != nullptr && tt.gasp_count > 0) {
    std::string bytes(size_t(tt.gasp_count) * 4, '\0');
    uint8_t* b = reinterpret_cast<uint8_t*>(bytes.data());
    for (int32_t i = 0; i < tt.gasp_count; ++i) {
      vfb::PutU16(b + 4 * i, tt.gasp[i].ppm);
      vfb::PutU16(b + 4 * i + 2, tt.gasp[i].behavior);
    }
    w.Raw(1265, b, int32_t(bytes.size()));
  }
  WriteKeyList(w.Begin(), tt);
  w.Packed(1264);
  w.Begin();
  int32_t vdmx = tt.vdmx != nullptr && tt.vdmx_count > 0 ? tt.vdmx_count : 0;
  s.WriteInt(vdmx);
  for (int32_t i = 0; i < vdmx; ++i) {
    s.WriteInt(tt.vdmx[i].y_pel_height);
    s.WriteInt(tt.vdmx[i].y_max);
    s.WriteInt(tt.vdmx[i].y_min);
  }
  w.Packed(1271);
  w.U16(1270, uint16_t(tt.hhea_line_gap));
  w.U16(1278, uint16_t(tt.hhea_ascender));
  w.U16(1279, uint16_t(tt.hhea_descender));
  WriteStemLists(w, tt);
  w.Begin();
  WriteZoneList(s, tt.top_zones);
  WriteZoneList(s, tt.bottom_zones);
  w.Packed(1255);
  uint8_t ranges[16];
  for (int32_t i = 0; i < 4; ++i) vfb::PutU32(ranges + 4 * i, tt.os2_ul_unicode_range[i]);
  w.Raw(2021, ranges, 16);
  w.U16(1272, tt.stem_snap_precision);
  w.U16(1274, tt.zoneppm);
  w.U16(1275, tt.codeppm);
  w.U16(1604, tt.dropoutppm);
  w.U16(2032, uint32_t(font.measurement));
  w.Begin();
  s.WriteInt(tt.zone_deltas.count);
  for (int32_t i = 0; i < tt.zone_deltas.count; ++i) {
    const ZONE_DELTA& d = tt.zone_deltas.data[i];
    s.WriteInt(d.zone);
    s.WriteInt(d.ppm);
    s.WriteInt(d.delta);
  }
  w.Packed(1273);
  WriteNames(w.Begin(), tt);
  w.Packed(1138);
  WriteCmaps(w.Begin(), tt);
  w.Packed(1141);
  WritePclt(w.Begin(), font.pclt);
  w.Packed(1136);
  w.U16(2022, font.pclt.reserved);
  if (font.note != nullptr) w.Text(2025, font.note);
  if (font.customdict != nullptr) w.Text(2033, font.customdict);
  w.I32(2030, font.kerning_modified ? 1 : 0);
  if (!font.customdata.empty()) w.Raw(2016, font.customdata.data(), font.customdata.size());
  if (!font.class_metrics_flags.empty())
    w.Raw(2024, font.class_metrics_flags.data(), font.class_metrics_flags.size());
  if (!font.class_flags.empty()) w.Raw(2026, font.class_flags.data(), font.class_flags.size());
  for (int32_t i = 0; i < font.truetypetables.count; ++i) {
    const TT_CUSTOM_TABLE* table = font.truetypetables.data[i];
    if (table == nullptr) continue;
    int32_t size = table->data != nullptr && table->size > 0 ? table->size : 0;
    w.Begin();
    uint8_t tag[4];
    vfb::PutU32(tag, table->tag);
    s.WriteBytes(tag, 4);
    s.WriteBytes(table->data, size);
    w.Packed(2014);
  }
  if (font.layout != nullptr) {
    std::string text;
    font.layout->WriteFeaturesWithTag(text, "");
    w.Raw(1276, text.data(), int32_t(text.size()));
  }
  for (int32_t i = 0; i < font.classes.count; ++i)
    if (font.classes.data[i] != nullptr) w.Text(1277, font.classes.data[i]);
  w.Empty(VFB_TAG_HEADER_END);
  return w.ok ? 1 : 0;
}

void BeginHeaderGroup(FONT& font, VFB_HEADER_STATE& state) {
  state = VFB_HEADER_STATE();
  font.design_space->master_count = 1;
}

int32_t ReadHeaderRecord(FONT& font, VFB_HEADER_STATE& state, int32_t tag,
                         const uint8_t* payload, int32_t length) {
  if (length < 0 || (length > 0 && payload == nullptr)) return 0;
  try {
    return ReadRecord(font, state, tag, payload, length);
  } catch (...) {
    return 0;  // out of memory: the read fails
  }
}

void EndHeaderGroup(FONT& font, const VFB_HEADER_STATE&) {
  font.saved_weight_vector.Copy(&font.info.weight_vector);
  // A delta names a zone by its place in the bottom and top lists together.
  TT_INFO& tt = font.ttinfo;
  int32_t zones = tt.top_zones.count + tt.bottom_zones.count;
  int32_t kept = 0;
  for (int32_t i = 0; i < tt.zone_deltas.count; ++i) {
    ZONE_DELTA d = tt.zone_deltas.data[i];
    if (d.zone < 0 || d.zone >= zones) continue;
    tt.zone_deltas.data[kept++] = d;
  }
  if (kept < tt.zone_deltas.count) tt.zone_deltas.Delete(kept, tt.zone_deltas.count - kept);
  if (font.info.font_style == 0) font.info.font_style = 0x40;
}

int32_t ReadHeaderGroup(VFB_RECORD_SOURCE& source, FONT& font, VFB_HEADER_STATE& state,
                        int32_t* endTag) {
  BeginHeaderGroup(font, state);
  for (;;) {
    int32_t tag;
    const uint8_t* payload;
    int32_t length;
    if (!source.Next(tag, payload, length)) return 0;
    if (tag == VFB_TAG_HEADER_END || tag == VFB_TAG_END_OF_FILE) {
      if (endTag) *endTag = tag;
      EndHeaderGroup(font, state);
      return 1;
    }
    if (!ReadHeaderRecord(font, state, tag, payload, length)) return 0;
  }
}

int32_t WriteFontHeader(VFB_WRITER& writer, const FONT& font) {
  VFB_WRITER_RECORDS sink(writer);
  if (!WriteHeaderGroup(sink, font, writer.options)) writer.Fail();
  return writer.IsGood() ? 1 : 0;
}

int32_t ReadFontHeader(VFB_READER& reader, FONT& font) {
  VFB_READER_RECORDS source(reader);
  VFB_HEADER_STATE state;
  if (!ReadHeaderGroup(source, font, state)) reader.Fail();
  reader.hintingMetricsPresent = state.hinting_metrics != 0;
  reader.stemNamesPresent = state.stem_names != 0;
  reader.ttZonesPresent = state.zones != 0;
  return reader.IsGood() ? 1 : 0;
}
