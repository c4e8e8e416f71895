// The glyf table and its glyphs. A glyfTABLE's children are TTGLYPH objects
// in glyph-index order; maxp creates them, loca places them, glyf fills
// their outlines, hmtx/vmtx their metrics, LTSH their yPel, post their names.
#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "formats/truetype/tt_object.h"
#include "formats/truetype/tt_post.h"
#include "model/base/arena.h"
#include "model/glyph/tt_point.h"

// Component flags of the file.
constexpr uint32_t ARG_1_AND_2_ARE_WORDS = 0x0001;
constexpr uint32_t ARGS_ARE_XY_VALUES = 0x0002;
constexpr uint32_t ROUND_XY_TO_GRID = 0x0004;
constexpr uint32_t WE_HAVE_A_SCALE = 0x0008;
constexpr uint32_t MORE_COMPONENTS = 0x0020;
constexpr uint32_t WE_HAVE_AN_X_AND_Y_SCALE = 0x0040;
constexpr uint32_t WE_HAVE_A_TWO_BY_TWO = 0x0080;
constexpr uint32_t WE_HAVE_INSTRUCTIONS = 0x0100;
constexpr uint32_t USE_MY_METRICS = 0x0200;

// Glyph kinds.
constexpr int32_t TT_GLYPH_EMPTY = 0;
constexpr int32_t TT_GLYPH_SIMPLE = 1;
constexpr int32_t TT_GLYPH_COMPOSITE = 2;

// The most points a flattened glyph may hold (point indexes are 16-bit).
constexpr int32_t kTtMaxPoints = 32767;
// Component recursions stop past this nesting depth and this many visits.
constexpr int32_t kTtMaxComponentDepth = 64;
constexpr int32_t kTtMaxComponentVisits = 65536;


class TTComponent {
public:
  TTComponent() = default;
  TTComponent(uint16_t glyph, int16_t argument1, int16_t argument2, bool argsAreOffsets, bool roundToGrid,
              bool useMyMetrics, int16_t xScale, int16_t yScale, int16_t xFromY, int16_t yFromX);
  TTpoint Transform(const TTpoint& point) const;
  bool operator==(const TTComponent&) const = default;

  uint32_t flags = 0;
  uint16_t glyphIndex = 0;
  int16_t argument1 = 0, argument2 = 0;
  int16_t scale = 0x4000;
  int16_t xScale = 0x4000, xFromY = 0, yFromX = 0, yScale = 0x4000;
};

class TTGLYPH : public TTStreamed {
public:
  TTGLYPH();
  TTGLYPH(int32_t kind, int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax);
  ~TTGLYPH() override;
  // While a font is read, the glyph records come from the reader's arena
  // (model/base/arena.h), one per glyph of the font.
  static void* operator new(size_t bytes) {
    if (void* block = arena::Allocate(bytes)) return block;
    throw std::bad_alloc();
  }
  static void operator delete(void* block, size_t bytes) { arena::Free(block, bytes); }
  const char* GetTypeName() const override { return "type_TTGLYPH"; }
  std::unique_ptr<TTObject> Clone() const override;
  void CopyFrom(const TTObject& source) override;
  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;

  // Reads the body of a glyph that is not loaded; the glyph's error.
  int32_t Load(bool skipEmpty);
  void Unload();
  // Appends n points as one new contour; the new last point index, or -1
  // (TT_ERR_ARGUMENT) when the glyph would pass the point limit.
  int32_t AddPoints(const TTpoint* points, int32_t n);
  // The outline as one simple point list, appended to the outputs.
  int32_t GetFlattened(std::vector<TTpoint>& points, int32_t& pointCount, std::vector<uint16_t>& ends,
                       int32_t& contourCount);
  void Decompose();
  void CalcBounds();
  int32_t GetScaledPoints(TTpoint* destination, int32_t capacity);
  int32_t ScaleCoordinate(int32_t v) const;
  static void SetTargetEm(int32_t em);
  static int32_t GetTargetEm();
  int16_t GetRightSideBearing() const;
  int16_t GetBottomSideBearing() const;

  int32_t InsertPoint(int32_t at, const TTpoint& point);
  int32_t DeletePoint(int32_t at);
  int32_t InsertPoints(const TTpoint* points, int32_t n, int32_t contour);
  int32_t DeleteContour(int32_t contour);
  // One component's values; the default record outside the array.
  const TTComponent& GetComponent(int32_t at) const;
  void AddComponent(const TTComponent& component);
  // Flags recomputed from the coordinates: packing bits and repeats.
  void PackFlags();

  void SetPostNameIndex(int16_t value);
  void SetPostName(const char* text);
  void SetPostNameBytes(const char* bytes, int32_t count);
  bool HasOwnPostName() const { return postName && postName->HasText(); }
  TTPostName* GetPostName() const { return postName.get(); }
  int32_t GetIndex() const { return index; }
  int32_t ReadItem() const override { return index; }

  int32_t resident = 1;
  int32_t loaded = 0;
  int32_t kind = TT_GLYPH_EMPTY;
  int32_t offset = 0;
  int32_t length = 0;
  // Where the body lies in the glyf table read (set by loca); a written
  // font's new offsets never steer a later read of a lazy glyph.
  int32_t sourceOffset = 0;
  int32_t sourceLength = 0;
  uint16_t index = 0;
  uint16_t unitsPerEm = 2048;
  uint16_t advanceWidth = 0;
  int16_t leftSideBearing = 0;
  uint16_t advanceHeight = 0;
  int16_t topSideBearing = 0;
  uint8_t yPel = 1;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int16_t contourCount = 0;
  std::vector<uint16_t> contourEnds;
  int16_t pointCount = 0;
  std::vector<TTpoint> points;
  uint16_t instructionLength = 0;
  std::vector<uint8_t> instructions;
  uint16_t componentCount = 0;
  std::vector<TTComponent> components;

private:
  friend class glyfTABLE;
  int32_t ReadBody();
  int32_t ReadSimple(class TT_CURSOR& in);
  int32_t ReadComposite(class TT_CURSOR& in);
  void WriteSimple();
  void WriteComposite();
  // path: glyph indexes on the recursion path; visits: a shared budget.
  int32_t Flatten(std::vector<TTpoint>& pts, std::vector<uint16_t>& ends, std::vector<uint16_t>& path,
                  int32_t& visits);
  void CopyGlyph(const TTGLYPH& source);
  TTComponent defaultComponent;
  std::unique_ptr<TTPostName> postName;
};

class glyfTABLE : public TTF_TABLE {
public:
  glyfTABLE(TTObject* font, int32_t length, uint32_t checksum, int32_t offset);
  const char* GetTypeName() const override { return "type_glyfTABLE"; }
  std::unique_ptr<TTObject> Clone() const override;
  int32_t Parse() override;
  int32_t Serialize() override;

  void SetGlyphCount(int32_t n);
  void ReleaseGlyph(TTGLYPH* glyph) {
    if (glyph) glyph->Unload();
  }
  void RemoveGlyphs(int32_t first, int32_t end);
  TTGLYPH* GetGlyph(int32_t at) const { return static_cast<TTGLYPH*>(GetChild(at)); }

  int32_t GetComponentDepth(int32_t glyph) const;
  int32_t GetTotalPoints(int32_t glyph) const;
  int32_t GetTotalContours(int32_t glyph) const;
  int32_t GetTotalInstructionLength(int32_t glyph) const;

  struct COMPONENT_PLACEMENT {
    uint16_t glyphIndex = 0;
    int16_t xScale = 0x4000, yScale = 0x4000;
    int32_t dx = 0, dy = 0;
  };
  int32_t GetComponentPlacements(int32_t glyph, std::vector<COMPONENT_PLACEMENT>& records);

private:
  enum class Sum { kPoints, kContours, kInstructions, kDepth };
  int64_t Total(int32_t glyph, Sum what, std::vector<uint16_t>& path, int32_t& visits) const;
};
