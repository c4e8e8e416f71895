// The glyph window's clipboard blocks, written into growing streams and
// read through a cursor that names the first fault.
#include "model/glyph/clipboard_blocks.h"

#include <cmath>
#include <utility>

#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"
#include "model/base/read_reasons.h"
#include "model/outline/contour.h"

namespace {

bool ValidMasters(int32_t m) { return m == 1 || m == 2 || m == 4 || m == 8 || m == 16; }

std::vector<uint8_t> Bytes(const BYTESTREAM& s) {
  if (s.IsOverrun() || s.GetStart() == nullptr) return {};
  return std::vector<uint8_t>(s.GetStart(), s.GetStart() + s.GetLength());
}

// The whole block as a stream; false for one no stream can hold.
bool Open(BYTESTREAM& s, const uint8_t* bytes, size_t length, READ_ERROR* error, uint32_t reason) {
  // OpenRead takes an int32_t length, so a block longer than INT32_MAX, like an empty or null one,
  // is refused before any stream is opened, with the caller's reason and no place within the
  // block.
  if (bytes == nullptr || length == 0 || length > size_t(INT32_MAX)) {
    if (error != nullptr) error->Set(kReadErrorCut, kReadPartRecord, -1, 0, -1, reason);
    return false;
  }
  s.OpenRead(bytes, int32_t(length));
  return true;
}

void Report(const READ_CURSOR& c, READ_ERROR* error) {
  // Only a failed cursor's error is copied, so a READ_ERROR the caller passes in is left as it was
  // on the success paths.
  if (error != nullptr && c.Failed()) *error = c.Error();
}

}  // namespace

std::vector<uint8_t> WriteSelectionBlock(const CONTOUR& outline, int32_t master) {
  BYTESTREAM s;
  // A growable stream lets the outline and master be written whole; Bytes still answers an empty
  // vector if the stream overran or holds no storage.
  s.growable = 1;
  outline.Write(&s);
  s.WriteInt(master);
  return Bytes(s);
}

bool ReadSelectionBlock(const uint8_t* bytes, size_t length, SELECTION_BLOCK& out, READ_ERROR* error) {
  BYTESTREAM s;
  if (!Open(s, bytes, length, error, kReasonOutlineHeader)) return false;
  READ_CURSOR c(s);
  auto outline = std::make_unique<CONTOUR>(1);
  if (!outline->Read(c)) {
    Report(c, error);
    return false;
  }
  int32_t master = 0;
  // The master is optional: a block that ends right after the outline keeps master 0.
  if (s.GetRemaining() > 0) {
    const int32_t at = c.Mark();
    master = s.ReadInt();
    // Both a cut-short master and any bytes after it are reported as trailing data at the master's
    // offset.
    if (!c.Check(kReasonSelectionTrailing, at) || s.GetRemaining() != 0) {
      c.Fail(kReasonSelectionTrailing, at);
      Report(c, error);
      return false;
    }
  }
  // `out` is written only here, after every check has passed, so a refused block leaves it
  // untouched.
  out.outline = std::move(outline);
  out.master = master;
  return true;
}

std::vector<uint8_t> WriteComponentBlock(const COMPONENT_BLOCK& block, bool plural) {
  // The singular form has no count field, so it can carry only one entry; any other number gives
  // an empty block.
  if (!plural && block.entries.size() != 1) return {};
  BYTESTREAM s;
  s.growable = 1;
  s.WriteInt(block.moduleToken);
  s.WriteInt(block.fontToken);
  s.WriteInt(block.units);
  s.WriteInt(block.masters);
  if (plural) s.WriteInt(int32_t(block.entries.size()));
  for (const COMPONENT_BLOCK_ENTRY& e : block.entries) {
    s.WriteString(e.name.c_str());
    e.record.Write(block.masters, s);
    if (e.outline != nullptr) {
      e.outline->Write(&s);
    } else {
      // A missing outline is written as an empty one of the block's master count, so the reader's
      // master-count check still passes for the entry.
      CONTOUR empty(block.masters);
      empty.Write(&s);
    }
  }
  return Bytes(s);
}

bool ReadComponentBlock(const uint8_t* bytes, size_t length, bool plural, COMPONENT_BLOCK& out, READ_ERROR* error) {
  BYTESTREAM s;
  if (!Open(s, bytes, length, error, kReasonComponentBlockHeader)) return false;
  READ_CURSOR c(s);
  // The block is built in a local and moved into `out` only at the end, so a refusal changes
  // nothing.
  COMPONENT_BLOCK block;
  const int32_t headerAt = c.Mark();
  block.moduleToken = s.ReadInt();
  block.fontToken = s.ReadInt();
  const int32_t unitsAt = c.Mark();
  block.units = s.ReadInt();
  const int32_t mastersAt = c.Mark();
  block.masters = s.ReadInt();
  // The four header reads are checked together, and a fault is placed at the header's start.
  if (!c.Check(kReasonComponentBlockHeader, headerAt)) return Report(c, error), false;
  if (block.units < kClipboardUnitsMin || block.units > kClipboardUnitsMax) {
    c.Fail(kReasonComponentBlockUnits, unitsAt);
    return Report(c, error), false;
  }
  if (!ValidMasters(block.masters)) {
    c.Fail(kReasonMasterCount, mastersAt);
    return Report(c, error), false;
  }
  // The least a component takes: its name's length, the glyph index, per
  // master two shifts and two 8-byte scales, the outline's three counts.
  const int32_t least = 5 + 18 * block.masters;
  // Example: with 2 masters each entry needs at least 5 + 36 = 41 bytes, so a count is refused
  // when the bytes left cannot hold that many entries; that bound also limits the reserve below.
  int32_t count = 1;
  if (plural) {
    count = c.ReadCount(kReasonComponentBlockCount, least);
    if (c.Failed()) return Report(c, error), false;
  } else if (!c.CheckCount(kReasonComponentBlockCount, c.Mark(), 1, least)) {
    return Report(c, error), false;
  }
  block.entries.reserve(size_t(count));
  for (int32_t k = 0; k < count; k++) {
    // Setting the item index makes every later fault name the entry it lies in.
    c.item = k;
    COMPONENT_BLOCK_ENTRY e;
    const int32_t nameAt = c.Mark();
    char name[kComponentNameMax + 1];
    s.ReadString(name, kComponentNameMax);
    if (!c.Check(kReasonComponentBlockName, nameAt, k)) return Report(c, error), false;
    e.name = name;
    if (!e.record.Read(block.masters, c)) return Report(c, error), false;
    // Every master's scale must be finite in both axes; a bad one is reported at the entry's name.
    for (int32_t m = 0; m < block.masters; m++)
      if (!std::isfinite(e.record.scale[m].x) || !std::isfinite(e.record.scale[m].y)) {
        c.Fail(kReasonComponentBlockScale, nameAt, k);
        return Report(c, error), false;
      }
    const int32_t outlineAt = c.Mark();
    // The outline takes its master count from the stream, so it is compared with the header's
    // count after reading.
    e.outline = std::make_unique<CONTOUR>(1);
    if (!e.outline->Read(c)) return Report(c, error), false;
    if (e.outline->masterCount != block.masters) {
      c.Fail(kReasonComponentBlockOutline, outlineAt, k);
      return Report(c, error), false;
    }
    block.entries.push_back(std::move(e));
  }
  // Bytes after the last entry refuse the whole block.
  if (s.GetRemaining() != 0) {
    c.Fail(kReasonRecordEnd, c.Mark());
    return Report(c, error), false;
  }
  out = std::move(block);
  return true;
}
