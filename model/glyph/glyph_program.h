// A glyph's stored visual hinting program (`ttProgram`) read as plain data:
// each command's code and parameters, and how many leading parameters are
// point indexes. Operations that add or renumber a glyph's points use it to
// keep the program's point references right without running it.
//
// The stored form: the command count; per command its code as one raw byte
// and its parameters; then a separator 0 and the zero point x and y. Every
// number is in the charstring integer encoding of BYTESTREAM; a byte below 32
// never starts a number, so a command may end early where the next code
// follows.
#pragma once

#include <cstdint>

#include "model/containers/exarray.h"

struct STORED_COMMAND {
  int32_t code;
  int32_t paramCount;
  int32_t params[6];
  int32_t pointCount;  // the leading parameters that name points

  // Point parameters equal to from become to.
  void ReplacePoint(int32_t from, int32_t to);
  // Point parameters at or above first grow by count.
  void OnPointsInserted(int32_t first, int32_t count);
  // 1 (the command must go) when a point parameter lies in [first, first +
  // count); otherwise the ones at or above first + count shrink by count: 0.
  int32_t OnPointsDeleted(int32_t first, int32_t count);
  // Each point parameter p becomes map[p] (map has entries entries); 1 as
  // soon as one maps to a negative entry or lies outside the map.
  int32_t RemapPoints(const int32_t* map, int32_t entries);
};

class STORED_PROGRAM {
 public:
  EXARRAY<STORED_COMMAND> commands;

  // Appends the commands of a stored block, every point index increased by
  // shift. Codes without a command are skipped alone (their parameters are
  // taken as the next codes); an interpolation cut short gets rounding -1
  // where it stops, other parameters cut short read 0. Reading stops at the
  // end of the bytes whatever the count says. The stored zero point is not
  // kept. Nothing happens without bytes.
  void Read(const uint8_t* bytes, int32_t length, int32_t shift);
  // A new[] block holding the commands, with its length; none and 0 when
  // there are no commands.
  uint8_t* Write(int32_t& length) const;

  // The glyph's stored program rewritten through one edit of its commands:
  // edit answers 1 when a command can no longer stand, and then the glyph
  // keeps no program at all rather than one half renumbered. Nothing without
  // a stored program.
  template <typename Edit>
  static void Rewrite(uint8_t*& bytes, int32_t& length, Edit edit);
};

template <typename Edit>
void STORED_PROGRAM::Rewrite(uint8_t*& bytes, int32_t& length, Edit edit) {
  if (bytes == nullptr || length <= 0) return;
  STORED_PROGRAM program;
  program.Read(bytes, length, 0);
  bool keep = true;
  for (int32_t i = 0; i < program.commands.count && keep; i++)
    if (edit(program.commands.data[i])) keep = false;
  delete[] bytes;
  bytes = nullptr;
  length = 0;
  if (keep) bytes = program.Write(length);
}
