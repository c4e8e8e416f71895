// The compiled-in resource tables (generated from resources/resources.txt);
// read through platform/host/resources.h.
#pragma once
#include <cstdint>

#include "platform/host/resources.h"

struct MenuItemData {
  uint32_t menuId;
  int32_t depth;  // 0: a top-level item of the menu; n: inside the n-th open popup
  uint32_t flags;
  uint32_t id;
  const char* text;
};

struct AcceleratorData {
  uint32_t tableId;
  uint8_t flags;
  uint16_t key;
  uint16_t cmd;
};

extern const ImageResource kImageResources[];
extern const int32_t kImageResourceCount;
extern const MenuItemData kMenuItems[];
extern const int32_t kMenuItemCount;
extern const AcceleratorData kAccelerators[];
extern const int32_t kAcceleratorCount;
