// The program's resources by numeric id, compiled in from resources/
// (resources/resources.txt describes the formats): menus, accelerator
// tables, cursors, icons and bitmaps. Pictures are 32-bit pixels 0xAARRGGBB,
// rows top-down.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/window_queue.h"
#include "platform/gdi/gdi.h"

constexpr uint32_t RT_CURSOR = 1;
constexpr uint32_t RT_BITMAP = 2;
constexpr uint32_t RT_ICON = 3;

struct ImageResource {
  uint32_t type = 0;
  uint32_t id = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0;  // cursors: the hot spot
  int32_t hotY = 0;
  const uint32_t* pixels = nullptr;
  int32_t bitsPerPixel = 32;  // 1 for the one-bit bitmaps (black and white)
};

// The picture of that type and id, or null.
const ImageResource* FindImageResource(uint32_t type, uint32_t id);

// A new 32-bit top-down DIB section with the bitmap resource's pixels (the
// fourth byte of each pixel is the picture's alpha), or for a one-bit
// bitmap resource a 1-bit bitmap (white 1, black 0); the caller deletes it
// with DeleteObject. Null when there is no such bitmap.
HBITMAP LoadBitmap(uint32_t id);

struct HICON__;
using HICON = HICON__*;
// The icon resource of that id, or null. Icons live for the whole run.
HICON LoadIcon(uint32_t id);
const ImageResource* GetIconImage(HICON icon);

// Menu item flags.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;

struct MenuResourceItem {
  std::string text;  // Windows-1252; '&' marks the access key, '\t' precedes the shortcut
  UINT id = 0;       // the command (0 for popups and separators)
  UINT flags = 0;
  std::vector<MenuResourceItem> items;  // a popup's items
};

// The menu of that id (its top-level items), or null.
const MenuResourceItem* FindMenuResource(uint32_t id);

// A toolbar resource: its button size and its buttons' commands in order
// (0 for a separator); the images are the bitmap of the same id, one per
// button, each as wide as a button's image.
struct ToolBarResource {
  int32_t buttonWidth = 0;
  int32_t buttonHeight = 0;
  std::vector<UINT> commands;
};
// False when there is no toolbar of that id.
bool FindToolBarResource(uint32_t id, ToolBarResource* out);

// Accelerator flags (always virtual-key codes here).
constexpr uint8_t FVIRTKEY = 0x01;
constexpr uint8_t FSHIFT = 0x04;
constexpr uint8_t FCONTROL = 0x08;
constexpr uint8_t FALT = 0x10;

struct ACCEL {
  uint8_t fVirt = 0;
  uint16_t key = 0;
  uint16_t cmd = 0;
};

struct HACCEL__;
using HACCEL = HACCEL__*;

// The accelerator table of that id, or null.
HACCEL LoadAccelerators(uint32_t id);
// A table made at run time from `count` entries (null for none), kept until
// DestroyAcceleratorTable, which refuses the tables of resources. A
// destroyed table's handle is refused everywhere.
HACCEL CreateAcceleratorTable(const ACCEL* entries, int32_t count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies at most `count` entries (all with a null buffer: the answer is the
// number of entries).
int32_t CopyAcceleratorTable(HACCEL table, ACCEL* entries, int32_t count);
// For a key-down (or system key-down) message whose key and modifier state
// (GetKeyState as of the message) match an entry, sends WM_COMMAND (the
// command, notification code 1) to the window and answers true.
BOOL TranslateAccelerator(HWND window, HACCEL table, MSG* message);
