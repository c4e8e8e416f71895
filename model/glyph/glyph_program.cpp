/*
 * Turns a glyph's stored hinting block into placeholder commands and back, so that point, stem and
 * zone references can be renumbered without running the program. ShapeOf gives each code its
 * parameter and point counts, NewCommand builds a placeholder from them, and ReadProgram fills in
 * its parameters from the stream. The placeholder's edit methods change only the leading point
 * parameters, the stem parameter or the zone; OnPointsDeleted and RemapPoints answer 1 when a
 * command can no longer stand. WriteProgram then writes the list back in the same encoding.
 */
#include "model/glyph/glyph_program.h"

#include <cstdint>
#include <cstring>

#include "model/base/bytestream.h"

namespace {

struct CommandShape {
  int32_t params;
  int32_t points;
};

// Parameters and point parameters of each command code; {0, 0}: no command.
CommandShape ShapeOf(int32_t code) {
  switch (code) {
    case 1:   // align to a top zone
    case 2:   // align to a bottom zone
    case 7:   // align x
    case 8:   // align y
      return {2, 1};
    case 3:   // single links
    case 4:
      return {4, 2};
    case 5:   // double links
    case 6:
      return {3, 2};
    case 13:  // interpolations
    case 14:
      return {4, 3};
    case 20:  // deltas
    case 21:
    case 22:
    case 23:
      return {4, 1};
    default:
      return {0, 0};
  }
}

// The next byte without reading it; 0 at the end, where reading gives 0.
int32_t PeekByte(const BYTESTREAM& stream) {
  return stream.GetRemaining() > 0 ? stream.GetStart()[stream.GetLength()] : 0;
}

}  // namespace

int32_t TTH_COMMAND::Init(int32_t newCode, int32_t count) {
  code = uint16_t(newCode);
  paramCount = count;
  return 0;
}

int32_t TTH_COMMAND::IsReferencePoint(int32_t) const { return 0; }

int32_t TTH_COMMAND::IsMovedPoint(int32_t) const { return 0; }

void TTH_EMPTY_COMMAND::ShiftPoints(int32_t delta) {
  // The sum goes through uint32_t, so an overflowing point index wraps instead of being undefined.
  for (int32_t i = 0; i < pointCount; i++)
    params[i] = int32_t(uint32_t(params[i]) + uint32_t(delta));
}

void TTH_EMPTY_COMMAND::ReplacePoint(int32_t from, int32_t to) {
  for (int32_t i = 0; i < pointCount; i++)
    if (params[i] == from) params[i] = to;
}

void TTH_EMPTY_COMMAND::OnPointsInserted(int32_t first, int32_t count) {
  for (int32_t i = 0; i < pointCount; i++)
    if (params[i] >= first) params[i] = int32_t(uint32_t(params[i]) + uint32_t(count));
}

int32_t TTH_EMPTY_COMMAND::OnPointsDeleted(int32_t first, int32_t count) {
  // The end is taken in 64 bits so that first + count cannot overflow. The first loop changes
  // nothing, so a command that answers 1 is left as it was. Example: points 3 and 9, first 4,
  // count 2: end is 6, nothing lies inside, and 9 becomes 7.
  const int64_t end = int64_t(first) + count;
  for (int32_t i = 0; i < pointCount; i++)
    if (params[i] >= first && params[i] < end) return 1;
  for (int32_t i = 0; i < pointCount; i++)
    if (params[i] >= end) params[i] = int32_t(uint32_t(params[i]) - uint32_t(count));
  return 0;
}

int32_t TTH_EMPTY_COMMAND::RemapPoints(const int32_t* map, int32_t entries) {
  for (int32_t i = 0; i < pointCount; i++) {
    // A point the map does not cover no longer exists.
    if (params[i] < 0 || params[i] >= entries || map[params[i]] < 0) return 1;
    params[i] = map[params[i]];
  }
  return 0;
}

int32_t TTH_EMPTY_COMMAND::UsesPoint(int32_t point) const {
  for (int32_t i = 0; i < pointCount; i++)
    if (params[i] == point) return 1;
  return 0;
}

void TTH_EMPTY_COMMAND::RemapStem(const int32_t* hmap, int32_t hcount, const int32_t* vmap,
                                  int32_t vcount) {
  // The index guard keeps the stem lookup inside params; placeholders from NewCommand hold 2 for
  // codes 3 to 6 and -1 otherwise.
  if (stemParam < 0 || stemParam >= 6) return;
  int32_t& stem = params[stemParam];
  const int32_t* map = nullptr;
  int32_t entries = 0;
  if (code == 4 || code == 6) {
    map = hmap;
    entries = hcount;
  } else if (code == 3 || code == 5) {
    map = vmap;
    entries = vcount;
  }
  if (map == nullptr) {
    stem = -2;
    return;
  }
  if (stem < 0) return;
  // Example: map {5, -1} with 2 entries: stem 0 becomes 5, while stem 1 and stem 2 become -2.
  stem = stem < entries && map[stem] != -1 ? map[stem] : -2;
}

void TTH_EMPTY_COMMAND::RemapZone(const int32_t* topmap, int32_t topcount,
                                  const int32_t* bottommap, int32_t bottomcount) {
  if (code != 1 && code != 2) return;
  const int32_t* map = code == 1 ? topmap : bottommap;
  const int32_t entries = code == 1 ? topcount : bottomcount;
  const int32_t zone = params[1];
  const int32_t to = map != nullptr && zone >= 0 && zone < entries ? map[zone] : -1;
  if (to >= 0) {
    params[1] = to;
    return;
  }
  // The point in params[0] stays; only the code and the zone slot change.
  code = 8;
  params[1] = 0;
}

std::unique_ptr<TTH_COMMAND> TTH_BASIC_INTERPRETER::NewCommand(int32_t code) {
  const CommandShape shape = ShapeOf(code);
  if (shape.params == 0) return nullptr;
  auto command = std::make_unique<TTH_EMPTY_COMMAND>();
  command->Init(code, shape.params);
  command->pointCount = shape.points;
  // Parameter 2 is the one after the two point parameters of a link.
  command->stemParam = code >= 3 && code <= 6 ? 2 : -1;
  return command;
}

void TTH_BASIC_INTERPRETER::ReadProgram(const uint8_t* bytes, int32_t length, int32_t shift) {
  if (bytes == nullptr || length <= 0) return;
  BYTESTREAM stream;
  stream.OpenRead(bytes, length);
  const int32_t count = stream.ReadInt();
  // Every command takes at least its code byte: the count cannot ask for
  // more reading than the bytes hold.
  for (int32_t n = 0; n < count && stream.GetRemaining() > 0; n++) {
    const int32_t code = stream.ReadByte();
    std::unique_ptr<TTH_COMMAND> command = NewCommand(code);
    if (command == nullptr) continue;
    for (int32_t i = 0; i < command->paramCount; i++) {
      // A byte below 32 starts the next code, so the command stops here. Parameters not reached
      // keep their 0, except that an interpolation sets -1 at the slot where it stopped.
      if (PeekByte(stream) < 32) {
        if (code == 13 || code == 14) command->params[i] = -1;
        break;
      }
      command->params[i] = stream.ReadInt();
    }
    // Point parameters left at 0 by a short command are shifted too.
    command->ShiftPoints(shift);
    commands.push_back(std::move(command));
  }
  // The separator and zero point are optional; a block that ends after the commands leaves
  // zero_point as it was.
  if (stream.GetRemaining() > 0) {
    stream.ReadInt();  // separator
    if (stream.GetRemaining() > 0) {
      zero_point.x = int16_t(stream.ReadInt());
      zero_point.y = int16_t(stream.ReadInt());
      zero_point = SHORTPOINT(0, 0);
    }
  }
}

uint8_t* TTH_BASIC_INTERPRETER::WriteProgram(int32_t& length) const {
  length = 0;
  if (commands.empty()) return nullptr;
  // At most five bytes a number.
  const int64_t most = 5 + int64_t(commands.size()) * (1 + 5 * 6) + 15;
  if (most > INT32_MAX) return nullptr;
  BYTESTREAM stream;
  stream.OpenWrite(int32_t(most));
  stream.WriteInt(int32_t(commands.size()));
  for (const std::unique_ptr<TTH_COMMAND>& command : commands) {
    stream.WriteByte(command->code);
    for (int32_t i = 0; i < command->paramCount && i < 6; i++) stream.WriteInt(command->params[i]);
  }
  stream.WriteInt(0);  // separator
  stream.WriteInt(zero_point.x);
  stream.WriteInt(zero_point.y);
  // On overrun the length stays 0 and nothing is allocated.
  if (stream.IsOverrun()) return nullptr;
  const int32_t used = stream.GetLength();
  // The caller owns this new[] block, as Rewrite does by holding it in unique_ptr<uint8_t[]>.
  uint8_t* block = new uint8_t[size_t(used)];
  std::memcpy(block, stream.GetStart(), size_t(used));
  length = used;
  return block;
}
