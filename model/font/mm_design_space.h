// The multiple-master design space of a font: up to 4 axes, up to 16
// masters (one per corner of the design cube), the maps from design values
// to positions along each axis, and the names of masters and instances.
// An instance between the masters is a WEIGHTVECTOR, which this record
// computes from design coordinates and turns back into them.
#pragma once
#include <cstdint>

#include "model/containers/exarray.h"
#include "model/geometry/point.h"
#include "model/geometry/weights.h"

class BYTESTREAM;
class READ_CURSOR;

// An axis, created from its full name.
struct MM_AXIS {
  char name[32];       // full name, such as "Weight"
  char short_name[6];  // two letters by default
  char type[32];       // the full name when created
  // Axis position to the position used for the y weights, in thousandths
  // (input, output); the identity (0, 0), (1000, 1000) when created.
  EXARRAY<__POINT<int32_t, int32_t>> y_map;

  explicit MM_AXIS(const char* name);
};

struct MM_MASTER {
  char name[40];           // made from the axes (MakeMasterName)
  int32_t number;          // the master count when it was added; 1 in empty slots
  double coordinates[4];   // 0 or 1 on each axis
};

// The short name of an axis name: "Wd", "Wt", "Op", "Sr" for width, weight,
// opticalsize and serif (any letter case), else its first two characters.
// out holds 6 bytes.
void AxisShortName(char out[6], const char* name);

struct MM_DESIGN_SPACE {
  int32_t axis_count;  // 0 to 4
  MM_AXIS* axes[4];    // owned, none past axis_count
  // Per axis the points (design value, position) of a piecewise-linear map:
  // position 0 at the first end of the axis, 1 at the other.
  int32_t map_size[4];  // 2 to 10 for an axis that exists
  __POINT<double, double> design_map[4][10];
  MM_MASTER masters[16];
  int32_t master_count;  // 1 to 16: 2 to the power of axis_count once axes exist

  // No axes; one master named "Untitled".
  MM_DESIGN_SPACE();
  ~MM_DESIGN_SPACE();
  MM_DESIGN_SPACE(const MM_DESIGN_SPACE&) = delete;
  MM_DESIGN_SPACE& operator=(const MM_DESIGN_SPACE&) = delete;

  // Deletes every axis record.
  void DeleteAxes();
  // Becomes a copy of other; each axis is made anew from the other's full
  // name (short name and type derived again) with a copy of its y map.
  void Copy(const MM_DESIGN_SPACE& other);
  // Adds an axis (nothing at 4): every master gets a copy at the far end of
  // the new axis, masters m .. 2m - 1 being the copies of 0 .. m - 1.
  void AddAxis(const char* name);
  // Appends a master at the coordinates and names it; nothing at 16.
  void AddMaster(const double coordinates[4]);
  // Deletes the axis and moves the later axes down; the masters stay.
  // Answers the number of masters at coordinate 0 on that axis.
  int32_t RemoveAxis(int32_t axis);
  // After RemoveAxis: removes the masters at coordinate 1 on the axis,
  // moves the later coordinates down and renames the masters.
  void RemoveAxisMasters(int32_t axis);
  // For each master j at 0 on the axis, in order, the pair (j, k) with k
  // the first master at 1 on it that shares j's other coordinates (k = j
  // when none). Answers the number of pairs.
  int32_t AxisMasterPairs(int32_t axis, int32_t pairs[16][2]) const;
  // The first axis whose full name equals name (ASCII letters in any
  // case), or -1.
  int32_t FindAxis(const char* name) const;

  // The weights of the instance at the design coordinates.
  void DesignToWeights(const double design[4], WEIGHTVECTOR& weights) const;
  // The design coordinates of the instance at the weights (x weights).
  void WeightsToDesign(const WEIGHTVECTOR& weights, double design[4]) const;
  // Design value to position through the axis's map, extrapolating past
  // the last point. A segment of zero span answers its first position.
  double ToPosition(int32_t axis, double value) const;
  // The inverse; a segment of zero span answers its first design value.
  double FromPosition(int32_t axis, double position) const;
  // The position used for the y weights, through the axis's y map. A
  // segment of zero span answers its first output.
  double MapY(int32_t axis, double position) const;

  // Names master j from its coordinates: "Wt1 Wd0 " and so on.
  void MakeMasterName(int32_t j);
  // out = base (or empty), then per axis the design value of the weights
  // and the axis's short name in lower case: "Serif_400 wt" with the
  // separator " ", "Serif_400_wt" with "_". Cut to size - 1 characters.
  void MakeInstanceName(char* out, int32_t size, const char* base, const WEIGHTVECTOR& weights,
                        const char* separator);
  // Writes the short name of an axis whose short name is empty.
  void EnsureShortName(int32_t axis);

 private:
  void ResetMaster(int32_t j);
};

// A named design position of a font.
struct PRIMARY_INSTANCE {
  double coordinates[4];  // design coordinates per axis
  char name[32];

  // The name, then each coordinate in ten-thousandths. 1 while the stream
  // stayed within its data.
  int32_t Write(BYTESTREAM& stream) const;
  // The reverse (a name of at most 31 characters). On a stream that runs
  // out, the record is unchanged, the answer is 0 and the cursor names the
  // container's item.
  int32_t Read(READ_CURSOR& cursor);
  int32_t Read(BYTESTREAM& stream);
};
