// The variation tables of a variable TrueType font mapped onto the model's
// multiple-master design space. 'fvar' gives one model axis per axis (at
// most four); 'gvar' fills the masters: master m holds the default outline
// as the font draws it at the corner of the design space that m stands for
// (bit k of m set: axis k at its far end, its maximum, or its minimum for an
// axis whose default is its maximum; clear: the default). Every tuple whose
// region covers the corner adds its deltas scaled as the font's
// interpolation does, points a tuple leaves out are inferred (IUP), and
// master 0 stays the default outline.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/opentype/otf_font.h"

class FONT;
class TTF;

constexpr uint32_t kReasonGvarAxes = 63806;
constexpr uint32_t kReasonGvarData = 63807;

class FVAR_TABLE : public OTF_TABLE {
public:
  struct AXIS {
    double minValue, defaultValue, maxValue;
  };
  int32_t Read(TTF_FILE* stream) override;
  int32_t Write(TTF_FILE*) override { return 0; }

  uint32_t version = 0;
  FONT* font = nullptr;  // not owned
  uint16_t axis_count = 0;
  OT_BUFFER buffer;  // over the table while it is read; keeps the first fault
  // The axes defined in the font, in order.
  std::vector<AXIS> axes;
};

class GVAR_TABLE : public OTF_TABLE {
public:
  int32_t Read(TTF_FILE* stream) override;
  int32_t Write(TTF_FILE*) override { return 0; }

  uint32_t version = 0;
  FONT* font = nullptr;  // not owned
  OT_BUFFER buffer;  // over the table while it is read; keeps the first fault
  // The font's TrueType glyphs the deltas apply to (points, flags and
  // contour ends as in the file); not owned. Without it no glyph changes.
  const TTF* outlines = nullptr;
  // Per model axis: +1 when its far end is the axis maximum, -1 the minimum.
  int32_t direction[4] = {1, 1, 1, 1};
  uint16_t axis_count = 0;
  uint16_t tuple_count = 0;
  // Per shared tuple: the master of the corner it peaks at, -1 for none.
  std::unique_ptr<int32_t[]> tuple_master;
};

// Reads a packed point-number list into list (cleared first); the count.
// An all-points list (first byte 0) lists 0 .. pointCount - 1.
int32_t ReadPackedPoints(std::vector<uint16_t>& list, int32_t pointCount, OT_BUFFER& buffer);

// The variation step of the reader: axes from 'fvar' and, with 'gvar', the
// masters; the master map (one entry per master: the shared tuple that made
// it, 0 for none), empty without 'gvar'. Throws OT_EXCEPTION on bad data,
// with the fault recorded in the set.
std::vector<int32_t> ReadVariations(OTF_FONT& set, FONT* font, const TTF* outlines, READ_ERROR& fault);
