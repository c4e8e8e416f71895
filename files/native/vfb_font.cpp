// A whole font in the native file: the order of the top-level records, the
// font-level records outside the groups, the end of the file and the
// repairs a freshly read font receives.
#include "files/native/vfb_font.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "files/codepage_list.h"
#include "files/encoding_list.h"
#include "files/native/vfb_font_groups.h"
#include "files/native/vfb_glyph_records.h"
#include "files/native/vfb_header_group.h"
#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/arena.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/outline/contour_walk.h"
#include "model/options/hinting_params.h"
#include "model/base/strings.h"
#include "platform/core/file_helpers.h"

namespace {

// Files from this size on are read into an arena, reserved at this many
// bytes per file byte (a font in memory takes about seven).
constexpr int64_t kArenaLeastFileBytes = 512 * 1024;
constexpr size_t kArenaBytesPerFileByte = 12;

// Top-level tags.
enum : uint16_t {
  kTagEndOfFile = 2,
  kTagMarkerA = 1,
  kTagMarkerB = 4,
  kTagEndOfData = 5,
  kTagStreamKeys = 10,
  kTagHeaderBegin = 257,
  kTagHeaderEnd = 513,
  kTagEncodingBegin = 262,
  kTagSecondEncodingBegin = 268,
  kTagEncodingEnd = 518,
  kTagDesignSpaceBegin = 271,
  kTagDesignSpaceEnd = 527,
  kTagKerningBegin = 272,
  kTagKerningEnd = 528,
  kTagFontName = 1026,
  kTagDefaultCharacter = 1066,
  kTagGlyphGroup = 1236,
  kTagSecondGlyphGroup = 1239,
  kTagGuides = 1294,
  kTagGlobalMask = 1295,
  kTagGuideNames = 1296,
  kTagStamp = 1742,
  kTagHintingParams = 1743,
  kTagExportFlags = 1744,
};

// The writer's version in the stream keys.
constexpr int32_t kWriterVersion = 84017792;  // 0x05020280
// Read flag: fail on a design-space group.
constexpr int32_t kReadRefuseDesignSpace = 8;
// Room made in the glyph list before reading, and its least growth step.
constexpr int32_t kInitialGlyphRoom = 4096;
constexpr int32_t kGlyphGrowthStep = 256;
constexpr int32_t kFontNameMax = 1023;

int32_t MasterCountOf(const FONT* font) {
  int32_t n = font->design_space != nullptr ? font->design_space->master_count : 1;
  return std::clamp(n, 1, 16);
}

// ------------------------------------------------------------ writing

bool WriteStreamKeys(VFB_WRITER& w) {
  BYTESTREAM& s = w.payload;
  s.Rewind();
  s.WriteByte(1);
  s.WriteInt(1);  // glyph background images are stored inverted
  s.WriteByte(2);
  s.WriteInt(kWriterVersion);
  s.WriteByte(3);
  s.WriteInt(0);
  s.WriteByte(0);
  return w.WritePayload(kTagStreamKeys);
}

bool WriteStamp(VFB_WRITER& w, const FONT* font) {
  int32_t flags = (font->IsUnicodeMode() ? 1 : 0) | (font->mode == 3 ? 2 : 0);
  BYTESTREAM& s = w.payload;
  s.Rewind();
  s.WriteByte(1);
  s.WriteInt(flags);
  s.WriteByte(2);
  s.WriteInt(GetCodePageCount());
  s.WriteByte(3);
  s.WriteInt(EncodingList().items.count);
  s.WriteByte(4);
  s.WriteInt(w.stamp);
  s.WriteByte(0);
  return w.WritePayload(kTagStamp);
}

bool WriteFontLevelRecords(VFB_WRITER& w, const FONT* font) {
  if (font->guides != nullptr) {
    w.payload.Rewind();
    font->guides->Write(w.payload);
    if (!w.WritePayload(kTagGuides)) return false;
    w.payload.Rewind();
    font->guides->WriteExtras(w.payload);
    if (!w.WritePayload(kTagGuideNames)) return false;
  }
  if (font->global_mask != nullptr) {
    w.payload.Rewind();
    font->global_mask->Write(&w.payload);
    if (!w.WritePayload(kTagGlobalMask)) return false;
  }
  if (font->default_character != nullptr &&
      !w.WriteStringRecord(kTagDefaultCharacter, font->default_character))
    return false;
  return true;
}

// ------------------------------------------------------------ reading

// Skips the records of a group up to and including its end record.
bool SkipGroup(VFB_READER& r, uint16_t endTag) {
  for (;;) {
    uint16_t tag;
    uint32_t length;
    if (!r.ReadTag(tag, length)) return false;
    if (!r.IsGood()) return false;
    if (tag == endTag) return r.Skip(length);
    if (tag == kTagEndOfFile) return false;
    if (!r.Skip(length)) return false;
  }
}

bool ReadStreamKeys(VFB_READER& r, uint32_t length) {
  if (!r.ReadPayload(length)) return false;
  BYTESTREAM& s = r.payload;
  for (;;) {
    int32_t key = s.ReadByte();
    if (key == 0 || s.IsOverrun()) break;
    int32_t value = s.ReadInt();
    if (key == 1) r.imagesInverted = value;
    if (key == 2) r.writerVersion = value;
    if (key == 3) r.streamKey3 = value;
  }
  return r.EndPayload();
}

bool ReadStamp(VFB_READER& r, uint32_t length, FONT* font) {
  if (!r.ReadPayload(length)) return false;
  BYTESTREAM& s = r.payload;
  int32_t flags = 0, codePages = -1, encodings = -1, value = -1;
  for (;;) {
    int32_t key = s.ReadByte();
    if (key == 0 || s.IsOverrun()) break;
    int32_t v = s.ReadInt();
    if (key == 1) flags = v;
    if (key == 2) codePages = v;
    if (key == 3) encodings = v;
    if (key == 4) value = v;
  }
  if (!r.EndPayload()) return false;
  // The stamp names a code page, range or encoding by number: it is only
  // meaningful while the program has loaded the same lists.
  if (codePages != GetCodePageCount() || encodings != EncodingList().items.count) return true;
  r.stamp = value;
  if (value >= 0) font->mode = (flags & 1) ? ((flags & 2) ? 3 : 2) : 1;
  return true;
}

// A new outline of `masters` masters holding master 0 of the one given.
void ConvertMasters(CONTOUR* outline, int32_t masters) {
  if (outline == nullptr || outline->masterCount == masters) return;
  CONTOUR converted(masters);
  converted.CopyFromMaster(outline, 0);
  outline->TakeOver(&converted);
}

// Decodes the payload read last with read over a cursor of the record; a
// refusal fails the reader with the cursor's fault.
template <class F>
bool DecodePayload(VFB_READER& r, F read) {
  READ_CURSOR cursor = r.PayloadCursor();
  if (!read(cursor) || !cursor.Check(kReasonRecordEnd, cursor.Mark())) {
    r.FailWith(cursor.Error());
    return false;
  }
  return r.IsGood();
}

bool ReadGuides(VFB_READER& r, uint32_t length, FONT* font) {
  if (!r.ReadPayload(length)) return false;
  if (font->guides == nullptr) font->guides = new GLYPH_GUIDES(MasterCountOf(font));
  return DecodePayload(r, [&](READ_CURSOR& c) { return font->guides->Read(c); });
}

bool ReadGuideNames(VFB_READER& r, uint32_t length, FONT* font) {
  if (font->guides == nullptr) {
    r.Fail(kReadErrorBadData, kReasonPartBeforeOwner);
    return false;
  }
  if (!r.ReadPayload(length)) return false;
  return DecodePayload(r, [&](READ_CURSOR& c) { return font->guides->ReadExtras(c); });
}

bool ReadGlobalMask(VFB_READER& r, uint32_t length, FONT* font) {
  if (!r.ReadPayload(length)) return false;
  const int32_t masters = MasterCountOf(font);
  if (font->global_mask == nullptr) font->global_mask = new CONTOUR(masters);
  READ_CURSOR cursor = r.PayloadCursor();
  if (!font->global_mask->Read(cursor)) {
    r.FailWith(cursor.Error());
    return false;
  }
  if (!r.EndPayload()) return false;
  ConvertMasters(font->global_mask, masters);
  return true;
}

bool ReadHintingParams(VFB_READER& r, uint32_t length, FONT* font) {
  if (!r.ReadPayload(length)) return false;
  delete font->hinting_params;
  font->hinting_params = nullptr;
  // A fresh block takes what the payload holds; whatever Read answers (a
  // cut payload keeps the keys read before the cut) fails nothing.
  auto params = std::make_unique<HINTING_PARAMS>();
  params->Read(r.payload);
  font->hinting_params = params.release();
  return true;
}

// While a file is read, a full glyph list grows by half of what it holds: a
// fixed step would copy the list over and over in a big font.
void GrowGlyphStep(GLYPH_LIST& glyphs) {
  if (glyphs.count >= glyphs.capacity) glyphs.step = std::max(kGlyphGrowthStep, glyphs.count / 2);
}

// Appends a glyph (or an empty slot) to the font's glyph list.
void AppendGlyph(FONT* font, GLYPH* glyph) {
  GrowGlyphStep(*font->glyphs);
  font->glyphs->Append(&glyph, 1);
}

// A one-point spline node directly followed by a curve node gets a line
// node between them, at the midpoint of the spline's point and the curve's
// first control point.
void InsertLinesBeforeCurves(GLYPH* glyph) {
  // The pair is rare: look for it walking the nodes in order, so that a
  // glyph without one never builds its node index here.
  bool found = false;
  int32_t previousType = -1;
  contour_walk::ForEachNode(*glyph, [&](int32_t, const NODE* node) {
    const int32_t type = node->Type();
    if (type == nCURVE && previousType == nOFF) found = true;
    previousType = type;
  });
  if (!found) return;
  const int32_t m = glyph->masterCount;
  for (int32_t i = 1; i < glyph->nodeCount; ++i) {
    const NODE* previous = glyph->GetNode(i - 1);
    const NODE* node = glyph->GetNode(i);
    if (previous == nullptr || node == nullptr) return;
    if (node->Type() != nCURVE || previous->Type() != nOFF) continue;
    NODE_BUFFER line;
    line.node.Set(m, nLINE, nullptr);
    for (int32_t k = 0; k < m; ++k) {
      const SHORTPOINT& a = previous->Point(m, 0, k);
      const SHORTPOINT& b = node->Point(m, 1, k);
      // The sum of two 16-bit values needs 17 bits.
      line.node.Point(m, 0, k) =
          SHORTPOINT{int16_t((int32_t(a.x) + int32_t(b.x)) / 2), int16_t((int32_t(a.y) + int32_t(b.y)) / 2)};
    }
    glyph->OnNodesInserted(nullptr, i, 1);
    if (glyph->InsertNode(line.Node(), i) == nullptr) return;
    ++i;  // past the curve node, now at i + 1
  }
}

void NameStem(TT_STEM& stem, char axis, int32_t width) {
  std::snprintf(stem.name, sizeof stem.name, "%c: %d", axis, width);
}

void CompleteStems(EXARRAY<TT_STEM>& stems, const int32_t* snaps, int32_t snapCount, int32_t upm,
                   char axis) {
  snapCount = std::clamp(snapCount, 0, 12);
  if (stems.count > 0) {
    bool anyWidth = false;
    for (int32_t i = 0; i < stems.count; ++i) {
      TT_STEM& stem = stems.data[i];
      if (stem.width == 0) continue;
      anyWidth = true;
      if (stem.ppm6 == 0) {
        double v = std::ceil(double(upm) * 11.0 / (2.0 * stem.width));
        stem.ppm6 = int16_t(std::clamp(v, -32768.0, 32767.0));
      }
    }
    if (anyWidth) return;
    int32_t n = std::min(stems.count, snapCount);
    for (int32_t i = 0; i < n; ++i) {
      stems.data[i].SetWidth(snaps[i], upm);
      NameStem(stems.data[i], axis, snaps[i]);
    }
    return;
  }
  for (int32_t i = 0; i < snapCount; ++i) {
    TT_STEM stem;
    stem.Init(snaps[i], upm);
    NameStem(stem, axis, snaps[i]);
    stems.Append(&stem, 1);
  }
}

// What a read notes about its glyphs for the repairs, each glyph as its
// records are read: a large font's glyphs no longer sit in the cache by the
// time a walk over the whole list after the read reaches them, and would
// miss on every one.
struct GLYPH_NOTES {
  // The glyphs before `held` were in the font before the read; those before
  // `repaired` have had their own repairs (RepairReadGlyphs).
  int32_t held = 0;
  int32_t repaired = 0;
  // Per glyph noted: the repairs drop it (an empty slot or a glyph without
  // masters).
  std::vector<uint8_t> dropped;
  // Per repaired glyph: the highest index among the glyphs its kerning pairs
  // and components name that were not noted yet when it was repaired, or -1
  // for none.
  std::vector<int32_t> later;
  // Set by a kerning group: its pairs join glyphs that may have been
  // repaired already, so the repairs after the read visit every glyph.
  bool revisit = false;
};

// Notes, for each glyph appended since the last call, whether the repairs
// drop it. A glyph's master count is settled once it is in the list.
inline void NoteDroppedGlyphs(const GLYPH_LIST& glyphs, GLYPH_NOTES& notes) {
  for (size_t i = notes.dropped.size(); i < size_t(glyphs.count); ++i) {
    const GLYPH* glyph = glyphs.data[i];
    notes.dropped.push_back(glyph == nullptr || glyph->masterCount == 0);
  }
}

// The repairs a glyph needs that depend on nothing but the glyph itself.
// The line before a curve is looked for only in the glyphs the font held
// before the read (an older group's glyph has it as it is appended): a
// glyph record's outline cannot hold the pair, since reading an outline
// stream turns such a spline point into a line.
void RepairOwnParts(GLYPH* glyph, bool heldBefore) {
  ConvertMasters(glyph->mask.get(), glyph->masterCount);
  if (heldBefore) InsertLinesBeforeCurves(glyph);
}

// Kerning pairs and components may only name glyphs that exist. Drops those
// of the glyph naming a glyph that `missing` finds missing, leaving out of
// the decision those that `undecided` holds back; answers the highest index
// held back, or -1.
template <class MISSING, class UNDECIDED>
int32_t DropMissingReferences(GLYPH* glyph, MISSING missing, UNDECIDED undecided) {
  int32_t highest = -1;
  EXARRAY<int32_t>& pairs = glyph->kernPairs;
  for (int32_t k = pairs.count - 1; k >= 0; --k) {
    const int32_t right = pairs.data[k];
    if (undecided(right)) {
      highest = std::max(highest, right);
      continue;
    }
    if (!missing(right)) continue;
    pairs.Delete(k, 1);
    if (glyph->kernValues != nullptr) glyph->kernValues->Delete(k, 1);
  }
  if (glyph->components != nullptr) {
    EXARRAY<SEACDATA>& components = *glyph->components;
    for (int32_t c = components.count - 1; c >= 0; --c) {
      const int32_t index = components.data[c].glyphIndex;
      if (undecided(index))
        highest = std::max(highest, index);
      else if (missing(index))
        components.Delete(c, 1);
    }
  }
  return highest;
}

// The caller's visit of a glyph whose own repairs are done.
inline void VisitGlyph(const VFB_GLYPH_VISIT* visit, FONT* font, GLYPH* glyph, int32_t index) {
  if (visit != nullptr && visit->visit != nullptr) visit->visit(font, glyph, index, visit->context);
}

// Gives the glyphs from notes.repaired up to `end` (excluded), whose records
// are all read, their repairs while they are still in the cache: their own,
// the references to glyphs already noted, and the class list emptied (the
// lists are rebuilt after the read); then the caller's visit.
void RepairReadGlyphs(FONT* font, GLYPH_NOTES& notes, int32_t end, const VFB_GLYPH_VISIT* visit) {
  GLYPH_LIST& glyphs = *font->glyphs;
  const std::vector<uint8_t>& dropped = notes.dropped;
  const int32_t noted = int32_t(dropped.size());
  for (int32_t& i = notes.repaired; i < end; ++i) {
    GLYPH* glyph = glyphs.data[i];
    int32_t later = -1;
    if (glyph != nullptr && !dropped[size_t(i)]) {
      RepairOwnParts(glyph, i < notes.held);
      later = DropMissingReferences(
          glyph, [&](int32_t index) { return index < 0 || dropped[size_t(index)]; },
          [&](int32_t index) { return index >= noted; });
      glyph->classes.RemoveAll();
      VisitGlyph(visit, font, glyph, i);
    }
    notes.later.push_back(later);
  }
}

// What a freshly read font receives; `notes` covers every glyph in the list.
void RepairFont(VFB_READER& r, FONT* font, const GLYPH_NOTES& notes) {
  GLYPH_LIST& glyphs = *font->glyphs;
  while (glyphs.count > 0 && glyphs.data[glyphs.count - 1] == nullptr) --glyphs.count;
  glyphs.Compact(false);

  StrAssign(&font->file_name, r.GetPath());

  TT_INFO& tt = font->ttinfo;
  if (!r.hintingMetricsPresent) {
    tt.hhea_ascender = int16_t(std::min<int32_t>(tt.os2_us_win_ascent, 32767));
    // The Windows descent counts down from the baseline; the 'hhea'
    // descender is negative below it.
    tt.hhea_descender = int16_t(-std::min<int32_t>(tt.os2_us_win_descent, 32768));
  }
  if (!tt.HasHintingData()) tt.SetUnitsPerEm(font->info.upm);

  // The file may refer to later glyphs: those references wait for the whole
  // list. A glyph repaired during the read is visited again only when it is
  // dropped or names a later glyph that is missing, which the notes tell
  // without touching it: dropped glyphs counted up to each index.
  const std::vector<uint8_t>& dropped = notes.dropped;
  std::vector<int32_t> droppedBefore;
  if (std::find(dropped.begin(), dropped.begin() + glyphs.count, uint8_t(1)) != dropped.begin() + glyphs.count) {
    droppedBefore.resize(size_t(glyphs.count) + 1);
    for (int32_t i = 0; i < glyphs.count; ++i) droppedBefore[size_t(i) + 1] = droppedBefore[size_t(i)] + dropped[size_t(i)];
  }
  auto settled = [&](int32_t i) {
    if (notes.revisit) return false;
    const int32_t later = notes.later[size_t(i)];
    if (dropped[size_t(i)] || later >= glyphs.count) return false;
    // The glyphs it names after itself lie in i + 1 .. later.
    return later < 0 || droppedBefore.empty() || droppedBefore[size_t(later) + 1] == droppedBefore[size_t(i) + 1];
  };
  auto missing = [&](int32_t index) { return index < 0 || index >= glyphs.count || dropped[size_t(index)]; };
  for (int32_t i = 0; i < glyphs.count; ++i) {
    if (i < notes.repaired && settled(i)) continue;
    GLYPH* glyph = glyphs.data[i];
    if (glyph == nullptr) continue;
    if (dropped[size_t(i)]) {
      delete glyph;
      glyphs.data[i] = nullptr;
      continue;
    }
    if (i >= notes.repaired) RepairOwnParts(glyph, i < notes.held);
    DropMissingReferences(glyph, missing, [](int32_t) { return false; });
    // The class lists are rebuilt below.
    glyph->classes.RemoveAll();
    if (i >= notes.repaired) VisitGlyph(r.glyphVisit, font, glyph, i);
  }

  double design[4] = {};
  font->design_space->WeightsToDesign(font->info.weight_vector, design);
  font->design_space->DesignToWeights(design, font->info.weight_vector);

  const PS_HINTING& first = font->hinting_sets.masters[0];
  if (!r.ttZonesPresent) tt.MakeZones(first, font->info);
  CompleteStems(tt.hstem_data, first.stem_snap_h, font->info.stem_snap_h_num, font->info.upm, 'Y');
  CompleteStems(tt.vstem_data, first.stem_snap_v, font->info.stem_snap_v_num, font->info.upm, 'X');

  // Each glyph learns the kerning and metrics classes it is the key of.
  font->AssignGlyphClasses();
}

// Tells the read's arena how much it will take in all, projected from what
// the records read so far took: its helper then fills no page the read will
// not reach.
void ExpectArenaUse(const VFB_READER& r, ARENA_SCOPE& arena, int64_t fileBytes) {
  const int64_t consumed = fileBytes - r.Remaining();
  if (consumed <= 0) return;
  arena.ExpectUse(size_t(double(arena.Used()) * double(fileBytes) / double(consumed)));
}

bool ReadFontRecords(VFB_READER& r, FONT* font, FONT** second, bool& createdSecond, int32_t flags,
                     ARENA_SCOPE* arena, int64_t fileBytes) {
  if (!r.IsGood() || !r.CheckHeader()) return false;
  uint32_t length = 0;
  if (!r.FindTag(kTagMarkerA, length)) return false;
  if (length != 0) return r.Fail(kReadErrorBadData, kReasonFixedLength), false;
  if (!r.FindTag(kTagMarkerB, length)) return false;
  if (length != 0) return r.Fail(kReadErrorBadData, kReasonFixedLength), false;
  GLYPH_NOTES notes;
  notes.held = font->glyphs->count;
  font->glyphs->Reserve(font->glyphs->count + kInitialGlyphRoom);
  font->glyphs->step = kGlyphGrowthStep;
  notes.dropped.reserve(size_t(font->glyphs->capacity));
  notes.later.reserve(size_t(font->glyphs->capacity));

  auto secondFont = [&]() -> FONT* {
    if (second == nullptr) return nullptr;
    if (*second == nullptr) {
      *second = new FONT(1);
      createdSecond = true;
    }
    return *second;
  };

  // Glyphs (2001, 2006) and the part records of the current glyph.
  VFB_GLYPH_RECORDS_READER glyphRecords;
  for (;;) {
    uint16_t tag;
    if (!r.ReadTag(tag, length)) return false;
    if (!r.IsGood() || tag == kTagEndOfFile || tag == kTagEndOfData) break;
    bool ok = true;
    switch (tag) {
      case kTagStreamKeys:
        ok = ReadStreamKeys(r, length);
        break;
      case kTagHeaderBegin:
        ok = r.Skip(length) && ReadFontHeader(r, *font);
        break;
      case kTagEncodingBegin:
        ok = r.Skip(length) && ReadEncoding(r, *font);
        break;
      case kTagSecondEncodingBegin: {
        FONT* other = secondFont();
        ok = r.Skip(length) && (other != nullptr ? ReadEncoding(r, *other) : SkipGroup(r, kTagEncodingEnd));
        break;
      }
      case kTagDesignSpaceBegin:
        if (flags & kReadRefuseDesignSpace) return false;
        ok = r.Skip(length) && ReadDesignSpace(r, *font);
        break;
      case kTagKerningBegin:
        notes.revisit = true;
        ok = r.Skip(length) && ReadKerningGroup(r, *font);
        break;
      case kTagDefaultCharacter:
        ok = r.ReadString(&font->default_character, length);
        break;
      case kTagGlyphGroup:
      case kTagSecondGlyphGroup: {
        FONT* target = tag == kTagGlyphGroup ? font : secondFont();
        GLYPH* glyph = nullptr;
        ok = r.Skip(length) && VfbReadGlyphGroup(r, &glyph);
        if (ok && target != nullptr) {
          try {
            // The group's node stream is taken as stored.
            if (target == font && glyph != nullptr && glyph->masterCount != 0) InsertLinesBeforeCurves(glyph);
            AppendGlyph(target, glyph);
          } catch (...) {
            delete glyph;
            throw;
          }
          NoteDroppedGlyphs(*font->glyphs, notes);
        } else {
          delete glyph;  // a second font's glyph with nowhere to go
        }
        break;
      }
      case kTagGuides:
        ok = ReadGuides(r, length, font);
        break;
      case kTagGuideNames:
        ok = ReadGuideNames(r, length, font);
        break;
      case kTagGlobalMask:
        ok = ReadGlobalMask(r, length, font);
        break;
      case kTagStamp:
        ok = ReadStamp(r, length, font);
        break;
      case kTagHintingParams:
        ok = ReadHintingParams(r, length, font);
        break;
      case kTagExportFlags: {
        int16_t value = 0;
        if (length != 2) return r.Fail(kReadErrorBadData, kReasonFixedLength), false;
        if (!r.ReadShort(length, value)) return false;
        font->export_flags = uint16_t(value);
        break;
      }
      default:
        if (VFB_GLYPH_RECORDS_READER::IsGlyphRecord(tag)) {
          GrowGlyphStep(*font->glyphs);
          ok = glyphRecords.ReadRecord(r, tag, length, *font->glyphs);
          if (ok && (tag == kVfbGlyphSnapshot || tag == kVfbGlyphEmpty)) {
            // A new slot: the records of every glyph before it are read.
            NoteDroppedGlyphs(*font->glyphs, notes);
            RepairReadGlyphs(font, notes, font->glyphs->count - 1, r.glyphVisit);
          }
          if (arena != nullptr && tag == kVfbGlyphSnapshot && (font->glyphs->count & 255) == 0)
            ExpectArenaUse(r, *arena, fileBytes);
        }
        else
          ok = r.Skip(length);
        break;
    }
    if (!ok || !r.IsGood()) return false;
  }
  if (!r.IsGood()) return false;
  font->glyphs->step = kGlyphGrowthStep;
  NoteDroppedGlyphs(*font->glyphs, notes);
  RepairFont(r, font, notes);
  return r.IsGood();
}

}  // namespace

// ------------------------------------------------------------ members

bool VFB_WRITER::WriteFont(FONT* font, FONT* secondFont) {
  if (font == nullptr || !IsGood()) return false;
  try {
    if (!WriteHeader() || !WriteRecord(kTagMarkerA, nullptr, 0) || !WriteRecord(kTagMarkerB, nullptr, 0))
      return false;
    if (!WriteStreamKeys(*this)) return false;
    if ((options & kVfbWriteEncoding) && !WriteEncoding(*this, *font, 0)) return false;
    if (!WriteFontHeader(*this, *font) || !WriteDesignSpace(*this, *font)) return false;
    if (!WriteFontLevelRecords(*this, font)) return false;
    if (!VfbWriteGlyphRecords(*this, *font->glyphs, false)) return Fail(), false;
    if (secondFont != nullptr) {
      if (!WriteEncoding(*this, *secondFont, 1)) return false;
      if (!VfbWriteGlyphRecords(*this, *secondFont->glyphs, true)) return Fail(), false;
    }
    if (font->hinting_params != nullptr) {
      payload.Rewind();
      if (!font->hinting_params->Write(payload) || !WritePayload(kTagHintingParams)) return false;
      if (!WriteShortRecord(kTagExportFlags, int16_t(font->export_flags))) return false;
    }
    if (!WriteStamp(*this, font)) return false;
    if (!WriteRecord(kTagEndOfData, nullptr, 0) || !WriteRecord(kTagEndOfFile, nullptr, 0)) return false;
  } catch (const std::bad_alloc&) {
    Fail();
    return false;
  }
  return IsGood();
}

int32_t VFB_READER::ReadFont(FONT** font, FONT** secondFont, int32_t flags) {
  if (font == nullptr) return 0;
  bool created = false;
  bool createdSecond = false;
  bool ok = false;
  // A large font's records are placed in an arena: far fewer first-touch
  // page faults than the heap's 4 KB pages, and a helper thread makes each
  // next page resident while this one reads. The mapping is only reserved
  // at this size; what the read leaves untouched goes back when it ends.
  std::optional<ARENA_SCOPE> arenaScope;
  const int64_t fileBytes = Remaining();
  if (fileBytes >= kArenaLeastFileBytes) arenaScope.emplace(size_t(fileBytes) * kArenaBytesPerFileByte, true);
  try {
    if (*font == nullptr) {
      *font = new FONT(1);
      created = true;
    }
    ok = ReadFontRecords(*this, *font, secondFont, createdSecond, flags,
                         arenaScope ? &*arenaScope : nullptr, fileBytes);
  } catch (const std::bad_alloc&) {
    ok = false;
  } catch (int) {
    ok = false;  // an ARRAY that could not grow
  }
  if (ok) return 1;
  Fail();
  // What this read created is not handed back half built.
  if (created) {
    delete *font;
    *font = nullptr;
  }
  if (createdSecond) {
    delete *secondFont;
    *secondFont = nullptr;
  }
  return 0;
}

bool VFB_READER::ReadFontName(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return false;
  buffer[0] = 0;
  if (!CheckHeader()) return false;
  char name[kFontNameMax + 1] = {};
  for (;;) {
    uint16_t tag;
    uint32_t length;
    if (!ReadTag(tag, length) || !IsGood()) break;
    if (tag == kTagHeaderEnd || tag == kTagEndOfFile || tag == kTagEndOfData) break;
    if (tag == kTagFontName) {
      uint32_t keep = std::min<uint32_t>(length, kFontNameMax);
      std::memset(name, 0, sizeof name);
      if (!ReadBytes(name, keep) || !Skip(length - keep)) break;
    } else if (!Skip(length)) {
      break;
    }
  }
  std::strncpy(buffer, name, size_t(size) - 1);
  buffer[size - 1] = 0;
  return buffer[0] != 0;
}

// ------------------------------------------------------------ files

int32_t SaveFontFile(const char* path, FONT* font, int32_t stamp, uint32_t saveFlags) {
  if (path == nullptr || *path == 0 || font == nullptr) return kSaveFontCannotCreate;
  const int32_t result = SaveFileSafely(path, [&](int fd) {
    TTF_FILE_BUFFERED stream(fd, kTtfOpenBinary | kTtfOpenReadWrite);
    VFB_WRITER writer(&stream);
    writer.stamp = stamp;
    return writer.WriteFont(font, nullptr) && stream.Flush() && stream.IsOk();
  }, saveFlags);
  switch (result) {
    case kSaveFileOk: return kSaveFontOk;
    case kSaveFileReadOnly: return kSaveFontReadOnly;
    case kSaveFileLinked: return kSaveFontLinked;
    case kSaveFileWriteFailed: return kSaveFontWriteFailed;
    case kSaveFileRenameFailed: return kSaveFontRenameFailed;
    default: return kSaveFontCannotCreate;
  }
}

int32_t ReadFontFile(const char* path, FONT** font, FONT** secondFont, int32_t* stamp,
                     READ_ERROR* reason, const VFB_GLYPH_VISIT* visit) {
  READ_ERROR unused;
  if (reason == nullptr) reason = &unused;
  *reason = READ_ERROR{};
  if (font == nullptr) {
    reason->Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
    return kReadFontCannotOpen;
  }
  *font = nullptr;
  if (secondFont != nullptr) *secondFont = nullptr;
  if (path != nullptr) RemoveStaleSaveFiles(path);
  VFB_READER reader(path, kTtfOpenRead);
  if (!reader.IsGood()) {
    *reason = reader.GetReadError();
    reason->Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
    return kReadFontCannotOpen;
  }
  reader.glyphVisit = visit;
  int32_t ok = reader.ReadFont(font, secondFont, 0);
  *reason = reader.GetReadError();
  reader.Close();
  if (!ok) return kReadFontCorrupted;
  if (stamp != nullptr) *stamp = reader.stamp;
  return kReadFontOk;
}

int32_t ReadFontStream(TTF_FILE* stream, FONT** font, FONT** secondFont, int32_t* stamp, READ_ERROR* reason,
                       const VFB_GLYPH_VISIT* visit) {
  READ_ERROR unused;
  if (reason == nullptr) reason = &unused;
  *reason = READ_ERROR{};
  if (font == nullptr || stream == nullptr) {
    reason->Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
    return kReadFontCannotOpen;
  }
  *font = nullptr;
  if (secondFont != nullptr) *secondFont = nullptr;
  VFB_READER reader(stream);
  if (!reader.IsGood()) {
    *reason = reader.GetReadError();
    reason->Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
    return kReadFontCannotOpen;
  }
  reader.glyphVisit = visit;
  const int32_t ok = reader.ReadFont(font, secondFont, 0);
  *reason = reader.GetReadError();
  if (!ok) return kReadFontCorrupted;
  if (stamp != nullptr) *stamp = reader.stamp;
  return kReadFontOk;
}
