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

// A toolbar resource: a head (kind 0: the button width and height), then
// its buttons (kind 1: the command) and separators (kind 2), in order.
struct ToolBarItemData {
  uint32_t toolbarId;
  int32_t kind;
  uint32_t a;
  uint32_t b;
};

extern const ImageResource kImageResources[];
extern const int32_t kImageResourceCount;
extern const MenuItemData kMenuItems[];
extern const int32_t kMenuItemCount;
extern const AcceleratorData kAccelerators[];
extern const int32_t kAcceleratorCount;
extern const ToolBarItemData kToolBarItems[];
extern const int32_t kToolBarItemCount;
