// Lookups read from DejaVu Sans applied to sample texts give the glyphs and
// advances HarfBuzz (hb-shape) gives with only that feature on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/layout/ot_data.h"
#include "model/layout/ot_subtables.h"
#include "model/layout/ot_tag.h"
#include "tests/model/layout/layout_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"

namespace {

// Path of the font that every hb-shape run and every table read in this file uses.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One glyph of hb-shape output: glyph id, offsets and advance. Each is zero when the output leaves
// it out, and the offsets appear only when nonzero.
struct Shaped {
  int glyph = 0, x_offset = 0, y_offset = 0, advance = 0;
};

// Every default feature of Latin text off but the one named.
std::string FeaturesOnly(const char* feature) {
  // Latin default features that may be switched off. Each one not chosen is written with a leading
  // minus sign.
  static const char* const all[] = {"ccmp", "locl", "rlig", "calt", "clig", "liga", "kern", "mark",
                                    "mkmk", "curs", "dist", "rclt", "abvm", "blwm"};
  std::string list;
  for (const char* f : all) {
    // The chosen feature is skipped here and added with a plus sign at the end. Example: "kern"
    // gives "-ccmp,-locl,...,-liga,-mark,...,-blwm,+kern". A feature outside the list, such as
    // "dlig", gives all fourteen minus entries and then ",+dlig".
    if (feature != nullptr && std::strcmp(f, feature) == 0) continue;
    if (!list.empty()) list += ',';
    list += '-';
    list += f;
  }
  // A null feature adds nothing, so every listed feature stays off: this is the plain shaping the
  // tests compare against.
  if (feature != nullptr) {
    list += ",+";
    list += feature;
  }
  return list;
}

// Runs hb-shape on text through a pipe and parses its bracketed output. An empty vector means the
// pipe could not be opened or no glyph was printed.
std::vector<Shaped> HbShape(const char* feature, const std::string& text) {
  const std::string command = std::string("hb-shape --no-clusters --no-glyph-names --features=") +
                              FeaturesOnly(feature) + " " + kDejaVu + " '" + text + "'";
  std::vector<Shaped> glyphs;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return glyphs;
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  // [gid@x,y+advance|...]; the offset part only when not zero.
  size_t at = out.find('[');
  // Each pass parses one "gid@x,y+advance" item that starts just after the previous delimiter ('['
  // or '|'). strtol leaves end on the '|' or ']' that follows, and the loop stops at ']'. Example:
  // "[12@0,-5+600|34+610]" yields {12,0,-5,600} and then {34,0,0,610}.
  while (at != std::string::npos && at + 1 < out.size() && out[at] != ']') {
    Shaped s;
    const char* p = out.c_str() + at + 1;
    char* end = nullptr;
    s.glyph = int(std::strtol(p, &end, 10));
    // The '@' part is present only for offset glyphs. The x strtol stops at the ',', which end + 1
    // steps over to read y.
    if (*end == '@') {
      s.x_offset = int(std::strtol(end + 1, &end, 10));
      s.y_offset = int(std::strtol(end + 1, &end, 10));
    }
    if (*end == '+') s.advance = int(std::strtol(end + 1, &end, 10));
    glyphs.push_back(s);
    // Moves to the delimiter after this item, so the next pass starts one character past it.
    at = size_t(end - out.c_str());
  }
  return glyphs;
}

// Extracts one table from an sfnt font file by scanning its table directory. The directory has a
// 16-bit table count at byte 4, then 16-byte records from byte 12 holding tag, checksum, offset
// and length. Returns empty when the file is shorter than the header, the tag is absent, or the
// table would run past the end of the file.
std::vector<uint8_t> TableOf(const std::string& file, const char* tag) {
  const auto u16 = [&](size_t at) { return uint32_t(uint8_t(file[at])) << 8 | uint8_t(file[at + 1]); };
  const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  if (file.size() < 12) return {};
  const uint32_t count = u16(4);
  // The bound stops at the last record that fits wholly in the file, even if the count claims more
  // records.
  for (uint32_t i = 0; i < count && 12 + 16 * (i + 1) <= file.size(); i++) {
    const size_t record = 12 + 16 * i;
    if (std::memcmp(file.data() + record, tag, 4) != 0) continue;
    const uint32_t offset = u32(record + 8), length = u32(record + 12);
    // Widened to 64 bits so that a huge offset plus length cannot wrap around and slip past the
    // size check.
    if (uint64_t(offset) + length > file.size()) return {};
    return std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + length);
  }
  return {};
}

// Parses the font's GPOS and GSUB tables once into a shared OT_DATA, which every test of this
// suite and its subclass uses.
class DejaVuLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string file = test_files::ReadFile(kDejaVu);
    gpos_ = TableOf(file, "GPOS");
    gsub_ = TableOf(file, "GSUB");
    data_ = new OT_DATA();
    // GPOS is read first, and GSUB is read into the same data only when that returns 0. So read_
    // keeps the first nonzero result, and each test asserts it is 0 before touching data_.
    read_ = data_->ReadTable(1, gpos_.data(), uint32_t(gpos_.size()), nullptr);
    if (read_ == 0) read_ = data_->ReadTable(2, gsub_.data(), uint32_t(gsub_.size()), nullptr);
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }

  // The lookups of feature tag in the latn script's default language
  // system, in lookup order (as a shaper applies them).
  static std::vector<OT_LOOKUP*> LookupsOf(const char* tag) {
    // Features store lookup indexes into data_->lookups, not pointers, so indexes are gathered
    // first.
    std::vector<int32_t> indexes;
    for (int32_t s = 0; s < data_->scripts.count; s++) {
      const OT_SCRIPT* script = data_->scripts.data[s];
      // Only the latn script's default language system counts. Scripts without one, and
      // language-specific systems, are skipped.
      if (!MatchTag(script->tag, "latn") || script->default_language == nullptr) continue;
      const OT_LANGUAGE* dflt = script->default_language;
      for (int32_t f = 0; f < dflt->features.count; f++) {
        const OT_FEATURE* feature = data_->features.data[dflt->features.data[f]];
        if (!MatchTag(feature->tag, tag)) continue;
        // Every matching feature record contributes all of its lookups.
        indexes.insert(indexes.end(), feature->lookups.data, feature->lookups.data + feature->lookups.count);
      }
    }
    // Sorting puts the lookups in lookup-list order rather than feature order. Duplicate indexes
    // are kept.
    std::sort(indexes.begin(), indexes.end());
    std::vector<OT_LOOKUP*> lookups;
    for (int32_t i : indexes) lookups.push_back(data_->lookups.data[i]);
    return lookups;
  }

  // The table bytes stay alive alongside data_ for the whole suite.
  static std::vector<uint8_t> gpos_, gsub_;
  static OT_DATA* data_;
  static int32_t read_;
};

std::vector<uint8_t> DejaVuLayout::gpos_, DejaVuLayout::gsub_;
OT_DATA* DejaVuLayout::data_ = nullptr;
int32_t DejaVuLayout::read_ = 0;

// Sample texts with ligature letter runs, kerning pairs, punctuation and non-ASCII letters.
const char* const kSamples[] = {"office affine fluffy", "fi fl ffi ffl", "AVATAR Yo Wa LT To P. F, V;",
                                "kerning: Tyre, yawn, Fjord", "naïve café", "(ABC) [x-y] @home", "Ĳ ĳ i\xcc\x81 j\xcc\x88"};

// For each feature, every sample is shaped with all listed features off and again with only that
// feature on. The feature's model lookups then run on the plain glyph ids, and the resulting ids
// must equal hb-shape's.
TEST_F(DejaVuLayout, SubstitutionsMatchHarfBuzz) {
  ASSERT_EQ(0, read_);
  int changed = 0;
  // Left out: ccmp, whose chaining rules are of class format 2, which the
  // model keeps as empty subtables.
  for (const char* feature : {"liga", "dlig", "hlig", "case", "salt"}) {
    const std::vector<OT_LOOKUP*> lookups = LookupsOf(feature);
    for (const char* sample : kSamples) {
      SCOPED_TRACE(std::string(feature) + ": " + sample);
      const std::vector<Shaped> plain = HbShape(nullptr, sample);
      const std::vector<Shaped> shaped = HbShape(feature, sample);
      ASSERT_FALSE(plain.empty());
      OT_COVERAGE sequence;
      for (const Shaped& s : plain) sequence.AddGlyph(nullptr, s.glyph);
      for (OT_LOOKUP* lookup : lookups) {
        OT_COVERAGE out;
        // Each lookup rewrites the whole sequence into a fresh output, and that output becomes the
        // input of the next lookup in sorted order.
        lookup->Apply(sequence, out, data_, 0);
        sequence.CopyFrom(out);
      }
      std::vector<int> expected;
      for (const Shaped& s : shaped) expected.push_back(s.glyph);
      EXPECT_EQ(expected, layout_test::Ids(sequence));
      // A changed glyph count marks a ligature or split. This counts how many samples the features
      // actually altered.
      if (shaped.size() != plain.size()) changed++;
    }
  }
  EXPECT_GT(changed, 0);  // the samples do meet ligatures
}

TEST_F(DejaVuLayout, KerningMatchesHarfBuzz) {
  ASSERT_EQ(0, read_);
  const std::vector<OT_LOOKUP*> lookups = LookupsOf("kern");
  ASSERT_FALSE(lookups.empty());
  int kerned = 0;
  for (const char* sample : kSamples) {
    SCOPED_TRACE(sample);
    const std::vector<Shaped> plain = HbShape(nullptr, sample);
    const std::vector<Shaped> withKern = HbShape("kern", sample);
    // Kerning must keep the glyph count, so glyph i lines up in both runs.
    ASSERT_EQ(plain.size(), withKern.size());
    OT_COVERAGE sequence;
    std::vector<OT_PREVIEW_POSITION> records;
    for (const Shaped& s : plain) {
      sequence.AddGlyph(nullptr, s.glyph);
      // Records start with the glyph id and zero adjustments, so after the lookups they hold only
      // the kern deltas.
      records.push_back({s.glyph, 0, 0, 0, 0});
    }
    for (OT_LOOKUP* lookup : lookups) lookup->ApplyPositions(sequence, records.data(), data_, 0);
    for (size_t i = 0; i < plain.size(); i++) {
      // hb-shape's kern-on advance minus its plain advance is the adjustment the model must report
      // in x_advance. The offset difference must match x_placement.
      EXPECT_EQ(withKern[i].advance - plain[i].advance, records[i].x_advance) << "glyph " << i;
      EXPECT_EQ(withKern[i].x_offset - plain[i].x_offset, records[i].x_placement) << "glyph " << i;
      if (records[i].x_advance != 0) kerned++;
    }
  }
  EXPECT_GT(kerned, 5);
}

// Every cmap character in runs of 8, every ligature's components and one pair
// per kerned glyph or class pair, shaped by hb-shape as Latin text
// (shape_samples.py): plain, and with each feature alone.
class DejaVuSamples : public DejaVuLayout {
 protected:
  // Loads the shared tables, then runs the script with the font path and the features joined as
  // "liga,dlig,hlig,case,salt,aalt,kern," (trailing comma included), and parses its output.
  static void SetUpTestSuite() {
    DejaVuLayout::SetUpTestSuite();
    std::string features;
    for (const char* f : kFeatures) features += std::string(f) + ",";
    const test_run::RunResult run = test_run::RunProgram(
        {QUORVIN_PYTHON, std::string(QUORVIN_SOURCE_DIR) + "/tests/model/layout/shape_samples.py", kDejaVu, features});
    status_ = run.status;
    std::istringstream lines(run.out);
    std::string config;
    // The output is read word by word. "CLASS glyph class" records a GDEF class. Any other first
    // word names a run ("-" for plain, otherwise a feature), followed by a count and the rest of
    // the line.
    while (lines >> config) {
      if (config == "CLASS") {
        int glyph = 0, value = 0;
        lines >> glyph >> value;
        // A repeated glyph keeps the last class given for it.
        classes_[glyph] = uint16_t(value);
        continue;
      }
      size_t n = 0;
      std::string glyphs;
      lines >> n;
      std::getline(lines, glyphs);
      // Each line opens a new sample under its run name, so shaped_[run][n] is the nth line
      // printed for that run.
      std::vector<Shaped>& line = shaped_[config].emplace_back();
      std::istringstream items(glyphs);
      std::string item;
      // Items are ';'-separated "glyph,x,y,advance". An item that does not yield all four numbers,
      // such as an empty one after a trailing ';', is dropped.
      while (std::getline(items, item, ';')) {
        Shaped g;
        if (std::sscanf(item.c_str(), " %d,%d,%d,%d", &g.glyph, &g.x_offset, &g.y_offset, &g.advance) == 4)
          line.push_back(g);
      }
    }
  }
  static void TearDownTestSuite() {
    // The static maps are cleared before the base class frees data_.
    shaped_.clear();
    classes_.clear();
    DejaVuLayout::TearDownTestSuite();
  }

  // The plain glyphs of sample n as a sequence, with their GDEF classes
  // (the lookup flags skip by them).
  static void Sequence(size_t n, OT_COVERAGE& sequence) {
    // Glyphs that are not in classes_ keep the class AddGlyph gave them.
    for (const Shaped& s : shaped_["-"][n]) {
      sequence.AddGlyph(nullptr, s.glyph);
      const auto found = classes_.find(s.glyph);
      // The class is set on the item just appended, so this must follow AddGlyph.
      if (found != classes_.end()) sequence.items.data[sequence.Count() - 1].glyph_class = found->second;
    }
  }

  static constexpr const char* kFeatures[] = {"liga", "dlig", "hlig", "case", "salt", "aalt", "kern"};
  static int status_;
  static std::map<std::string, std::vector<std::vector<Shaped>>> shaped_;
  static std::map<int, uint16_t> classes_;
};

int DejaVuSamples::status_ = -1;
std::map<std::string, std::vector<std::vector<Shaped>>> DejaVuSamples::shaped_;
std::map<int, uint16_t> DejaVuSamples::classes_;

// Joins glyph ids for failure messages, each followed by a space: {3, 7} gives "3 7 ".
std::string GlyphText(const std::vector<int>& ids) {
  std::string text;
  for (int id : ids) text += std::to_string(id) + " ";
  return text;
}

TEST_F(DejaVuSamples, SubstitutionsMatchHarfBuzz) {
  ASSERT_EQ(0, read_);
  ASSERT_EQ(0, status_);
  // At least 701 plain samples are required, so a script that printed little fails here.
  const size_t samples = shaped_["-"].size();
  ASSERT_GT(samples, 700u);
  for (const char* feature : kFeatures) {
    // kern changes only positions and is checked by the kerning test below.
    if (std::strcmp(feature, "kern") == 0) continue;
    SCOPED_TRACE(feature);
    const std::vector<OT_LOOKUP*> lookups = LookupsOf(feature);
    ASSERT_FALSE(lookups.empty());
    // Each feature run needs exactly one line per plain sample for index n to pair them.
    ASSERT_EQ(samples, shaped_[feature].size());
    int changed = 0, differ = 0;
    // A feature stops being checked after ten mismatching samples, which caps the number of
    // failure messages.
    for (size_t n = 0; n < samples && differ < 10; n++) {
      OT_COVERAGE sequence;
      Sequence(n, sequence);
      for (OT_LOOKUP* lookup : lookups) {
        OT_COVERAGE out;
        lookup->Apply(sequence, out, data_, 0);
        sequence.CopyFrom(out);
      }
      std::vector<int> expected;
      for (const Shaped& s : shaped_[feature][n]) expected.push_back(s.glyph);
      const std::vector<int> got = layout_test::Ids(sequence);
      if (expected != got) {
        differ++;
        ADD_FAILURE() << "sample " << n << ": hb-shape " << GlyphText(expected) << "model " << GlyphText(got);
      }
      std::vector<int> plain;
      for (const Shaped& s : shaped_["-"][n]) plain.push_back(s.glyph);
      // Any change of ids counts here, not only a changed length as in the fixed-sample test.
      if (plain != expected) changed++;
    }
    EXPECT_GT(changed, 0);  // the feature does act on the samples
  }
}

TEST_F(DejaVuSamples, KerningMatchesHarfBuzz) {
  ASSERT_EQ(0, read_);
  ASSERT_EQ(0, status_);
  const std::vector<OT_LOOKUP*> lookups = LookupsOf("kern");
  ASSERT_FALSE(lookups.empty());
  const size_t samples = shaped_["-"].size();
  ASSERT_EQ(samples, shaped_["kern"].size());
  int kerned = 0, differ = 0;
  // Here the cap of ten mismatches is shared by all samples.
  for (size_t n = 0; n < samples && differ < 10; n++) {
    const std::vector<Shaped>& plain = shaped_["-"][n];
    const std::vector<Shaped>& withKern = shaped_["kern"][n];
    ASSERT_EQ(plain.size(), withKern.size()) << "sample " << n;
    OT_COVERAGE sequence;
    Sequence(n, sequence);
    std::vector<OT_PREVIEW_POSITION> records;
    for (const Shaped& s : plain) records.push_back({s.glyph, 0, 0, 0, 0});
    for (OT_LOOKUP* lookup : lookups) lookup->ApplyPositions(sequence, records.data(), data_, 0);
    for (size_t i = 0; i < plain.size(); i++) {
      // A glyph fails if either its advance delta or its offset delta disagrees. The message
      // prints only the advances.
      if (withKern[i].advance - plain[i].advance != records[i].x_advance ||
          withKern[i].x_offset - plain[i].x_offset != records[i].x_placement) {
        differ++;
        ADD_FAILURE() << "sample " << n << " glyph " << i << " (" << plain[i].glyph << "): hb-shape "
                      << withKern[i].advance - plain[i].advance << ", model " << records[i].x_advance;
      }
      if (records[i].x_advance != 0) kerned++;
    }
  }
  EXPECT_GT(kerned, 500);
}

}  // namespace
