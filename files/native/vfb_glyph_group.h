// The older glyph form of the native file: a group 1236 (1239 for a second
// font) ... 1231 whose records hold a glyph's parts as they once lay in
// memory. Read for every font; written for a second font only. The reading
// entry is VfbReadGlyphGroup (vfb_glyph_records.h).
#pragma once

class GLYPH;
class VFB_WRITER;

namespace vfb_glyph_group {

// Writes the glyph as the group 1239 ... 1231 (outline, metrics, name cut to
// 40 characters, components) through the writer's block buffer. False when
// a record could not be written.
bool WriteOlderGroup(VFB_WRITER& writer, const GLYPH& glyph);

}  // namespace vfb_glyph_group
