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

void STORED_COMMAND::ReplacePoint(int32_t from, int32_t to) {
  for (int32_t i = 0; i < pointCount; i++)
    if (params[i] == from) params[i] = to;
}

void STORED_COMMAND::OnPointsInserted(int32_t first, int32_t count) {
  for (int32_t i = 0; i < pointCount; i++)
    if (params[i] >= first) params[i] = int32_t(uint32_t(params[i]) + uint32_t(count));
}

int32_t STORED_COMMAND::OnPointsDeleted(int32_t first, int32_t count) {
  const int64_t end = int64_t(first) + count;
  for (int32_t i = 0; i < pointCount; i++)
    if (params[i] >= first && params[i] < end) return 1;
  for (int32_t i = 0; i < pointCount; i++)
    if (params[i] >= end) params[i] = int32_t(uint32_t(params[i]) - uint32_t(count));
  return 0;
}

int32_t STORED_COMMAND::RemapPoints(const int32_t* map, int32_t entries) {
  for (int32_t i = 0; i < pointCount; i++) {
    // A point the map does not cover no longer exists.
    if (params[i] < 0 || params[i] >= entries || map[params[i]] < 0) return 1;
    params[i] = map[params[i]];
  }
  return 0;
}

void STORED_PROGRAM::Read(const uint8_t* bytes, int32_t length, int32_t shift) {
  if (bytes == nullptr || length <= 0) return;
  BYTESTREAM stream;
  stream.OpenRead(bytes, length);
  const int32_t count = stream.ReadInt();
  // Every command takes at least its code byte: the count cannot ask for
  // more reading than the bytes hold.
  for (int32_t n = 0; n < count && stream.GetRemaining() > 0; n++) {
    const int32_t code = stream.ReadByte();
    const CommandShape shape = ShapeOf(code);
    if (shape.params == 0) continue;
    STORED_COMMAND command{};
    command.code = code;
    command.paramCount = shape.params;
    command.pointCount = shape.points;
    for (int32_t i = 0; i < shape.params; i++) {
      if (PeekByte(stream) < 32) {
        if (code == 13 || code == 14) command.params[i] = -1;
        break;
      }
      command.params[i] = stream.ReadInt();
    }
    for (int32_t i = 0; i < shape.points; i++)
      command.params[i] = int32_t(uint32_t(command.params[i]) + uint32_t(shift));
    commands.Append(&command, 1);
  }
}

uint8_t* STORED_PROGRAM::Write(int32_t& length) const {
  length = 0;
  if (commands.count == 0) return nullptr;
  // At most five bytes a number.
  const int64_t most = 5 + int64_t(commands.count) * (1 + 5 * 6) + 15;
  if (most > INT32_MAX) return nullptr;
  BYTESTREAM stream;
  stream.OpenWrite(int32_t(most));
  stream.WriteInt(commands.count);
  for (int32_t n = 0; n < commands.count; n++) {
    const STORED_COMMAND& command = commands.data[n];
    stream.WriteByte(command.code);
    for (int32_t i = 0; i < command.paramCount && i < 6; i++) stream.WriteInt(command.params[i]);
  }
  stream.WriteInt(0);  // separator
  stream.WriteInt(0);  // zero point
  stream.WriteInt(0);
  if (stream.IsOverrun()) return nullptr;
  const int32_t used = stream.GetLength();
  uint8_t* block = new uint8_t[size_t(used)];
  std::memcpy(block, stream.GetStart(), size_t(used));
  length = used;
  return block;
}
