// The fixed fields of the factory's type ids: group, page template and the
// string ids of the name and description.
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
