// Applying a font's features to a text: DejaVu Sans with one more "kern"
// lookup of 50,000 glyph pairs (layout_apply.py), a text of 1,000
// characters of the kerned glyphs. Ours: the lookups of the features a
// shaper turns on for Latin text (ccmp, locl, rlig, calt, clig, liga, then
// kern) of the latn script's default language system, read into the layout
// data, applied in lookup order (OT_LOOKUP::Apply, then ApplyPositions) to
// the text's glyphs. The peer: HarfBuzz's hb_shape on the same font and
// text as Latin left to right, with mark and mkmk off (the layout data
// keeps mark attachments as anchors, not as rules it applies).
//
// Reading the tables and mapping the characters to glyphs (with their GDEF
// classes) happen before the timing; hb_shape maps its characters itself.
// Counters (bench::Alternate): ours_ms, peer_ms and ours_over_peer.
#include <benchmark/benchmark.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "benchmarks/support/alternate.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_glyphs.h"
#include "model/layout/ot_tag.h"
#include "tests/support/run_program.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Table(hb_face_t* face, const char* tag) {
  hb_blob_t* blob = hb_face_reference_table(face, hb_tag_from_string(tag, 4));
  unsigned length = 0;
  const char* bytes = hb_blob_get_data(blob, &length);
  std::vector<uint8_t> table(bytes, bytes + length);
  hb_blob_destroy(blob);
  return table;
}

struct Setup {
  std::string folder;
  std::string text;
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  std::vector<uint8_t> gsub, gpos;
  OT_DATA layout;
  std::vector<OT_LOOKUP*> substitutions, positionings;
  OT_COVERAGE glyphs;  // the text's glyphs with their GDEF classes
  bool ready = false;

  Setup() {
    char made[] = "/tmp/quorvin-layout-apply-XXXXXX";
    if (::mkdtemp(made) == nullptr) return;
    folder = made;
    const test_run::RunResult run = test_run::RunProgram(
        {QUORVIN_PYTHON, std::string(QUORVIN_SOURCE_DIR) + "/benchmarks/layout_apply.py", folder});
    if (run.status != 0) return;
    text = ReadAll(folder + "/text.txt");
    blob = hb_blob_create_from_file((folder + "/font.ttf").c_str());
    face = hb_face_create(blob, 0);
    font = hb_font_create(face);
    gsub = Table(face, "GSUB");
    gpos = Table(face, "GPOS");
    if (layout.ReadTable(1, gpos.data(), uint32_t(gpos.size()), nullptr) != 0 ||
        layout.ReadTable(2, gsub.data(), uint32_t(gsub.size()), nullptr) != 0)
      return;
    static const char* const kShaperFeatures[] = {"ccmp", "locl", "rlig", "calt", "clig", "liga", "kern"};
    std::vector<int32_t> indexes;
    for (int32_t s = 0; s < layout.scripts.count; s++) {
      const OT_SCRIPT* script = layout.scripts.data[s];
      if (!MatchTag(script->tag, "latn") || script->default_language == nullptr) continue;
      const OT_LANGUAGE* dflt = script->default_language;
      for (int32_t f = 0; f < dflt->features.count; f++) {
        const OT_FEATURE* feature = layout.features.data[dflt->features.data[f]];
        for (const char* tag : kShaperFeatures)
          if (MatchTag(feature->tag, tag))
            indexes.insert(indexes.end(), feature->lookups.data, feature->lookups.data + feature->lookups.count);
      }
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int32_t i : indexes) {
      OT_LOOKUP* lookup = layout.lookups.data[i];
      (lookup->kind == 2 ? substitutions : positionings).push_back(lookup);
    }
    // The characters' glyphs as the shaper maps them, with the GDEF classes
    // the lookup flags skip by.
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.data(), int(text.size()), 0, -1);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    for (unsigned i = 0; i < count; i++) {
      hb_codepoint_t glyph = 0;
      hb_font_get_nominal_glyph(font, info[i].codepoint, &glyph);
      glyphs.AddGlyph(nullptr, int32_t(glyph));
      glyphs.items.data[glyphs.Count() - 1].glyph_class = uint16_t(hb_ot_layout_get_glyph_class(face, glyph));
    }
    hb_buffer_destroy(buffer);
    ready = glyphs.Count() == 1000 && !positionings.empty();
  }
  ~Setup() {
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void BM_ApplyFeatures(benchmark::State& state) {
  Setup& s = Shared();
  if (!s.ready) {
    state.SkipWithError("the font or the text was not made (python3 with fontTools, DejaVu Sans)");
    return;
  }
  int32_t outGlyphs = 0, kerned = 0;
  unsigned peerGlyphs = 0;
  hb_buffer_t* buffer = hb_buffer_create();
  const hb_feature_t off[] = {{HB_TAG('m', 'a', 'r', 'k'), 0, 0, ~0u}, {HB_TAG('m', 'k', 'm', 'k'), 0, 0, ~0u}};
  bench::Alternate(
      state,
      [&] {
        OT_COVERAGE sequence;
        sequence.CopyFrom(s.glyphs);
        OT_COVERAGE out;
        for (OT_LOOKUP* lookup : s.substitutions) {
          lookup->Apply(sequence, out, &s.layout, 0);
          sequence.items.Swap(out.items);
        }
        std::vector<OT_PREVIEW_POSITION> records(size_t(sequence.Count()));
        for (int32_t i = 0; i < sequence.Count(); i++) records[size_t(i)] = {sequence.At(i).glyph_index, 0, 0, 0, 0};
        for (OT_LOOKUP* lookup : s.positionings) lookup->ApplyPositions(sequence, records.data(), &s.layout, 0);
        outGlyphs = sequence.Count();
        kerned = 0;
        for (const OT_PREVIEW_POSITION& r : records) kerned += r.x_advance != 0;
        benchmark::DoNotOptimize(records.data());
      },
      [&] {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, s.text.data(), int(s.text.size()), 0, -1);
        hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_shape(s.font, buffer, off, 2);
        peerGlyphs = hb_buffer_get_length(buffer);
      });
  hb_buffer_destroy(buffer);
  state.counters["glyphs"] = outGlyphs;
  state.counters["peer_glyphs"] = peerGlyphs;
  state.counters["kerned"] = kerned;
}
BENCHMARK(BM_ApplyFeatures)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
