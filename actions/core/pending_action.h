// The actions whose work the program does not have yet: each is made with
// its type id, group, page template and texts, keeps no parameters and
// refuses to apply (0), so that a program holding one still reads, writes
// and runs past it.
#pragma once

#include "actions/core/action_base.h"

// The fixed fields of one type id of the factory table.
struct ACTION_INFO {
  int32_t type;
  int32_t group;
  int32_t pageTemplate;
  uint32_t nameId;         // 0: the literal name below
  uint32_t descriptionId;
  const char* literalName;
  const char* literalDescription;
};
// The entry of a type id 0..40, else null.
const ACTION_INFO* FindActionInfo(int32_t type);

class ACTION_PENDING : public ACTION_BASE {
 public:
  ACTION_PENDING(int32_t typeId, CWnd* ownerWindow);
  int32_t Apply(GLYPH* glyph, FONT* font, int32_t master) override;
};
