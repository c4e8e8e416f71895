// Glyph lists offered as classes while subtables are read.
#include <charconv>
#include <cstring>

#include "model/layout/ot_data.h"
#include "model/layout/ot_glyphs.h"

void OT_DATA::AddClass(OT_COVERAGE* list, bool kerning) {
  if (list == nullptr || list->Count() < 2) return;
  OT_CLASS record;
  std::memset(&record, 0, sizeof record);
  record.coverage = list;
  record.use_count = list->Count() > 8 ? 1 : 0;
  record.feature = -1;
  const char* prefix = kerning ? "_kern" : "class";
  const size_t length = std::strlen(prefix);
  std::memcpy(record.name, prefix, length);
  *std::to_chars(record.name + length, record.name + sizeof record.name - 1, classes.count).ptr = 0;
  classes.Append(&record, 1);
}

int32_t OT_DATA::FindClass(const char* name) const {
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < classes.count; i++)
    if (std::strcmp(classes.data[i].name, name) == 0) return i;
  return -1;
}
