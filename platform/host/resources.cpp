/*
 * Answers resource requests from the compiled-in tables: images by type and id, menus rebuilt into
 * item trees, toolbars gathered from their rows, bitmaps turned into GDI objects, and accelerator
 * tables. An accelerator handle is the address of an AcceleratorTable, owned either by the per-id
 * map of loaded tables or by the list of tables made at run time. FromHandle accepts a handle only
 * if one of those two still owns it, so a destroyed handle reads as null. An icon handle is the
 * address of its ImageResource entry, and GetIconImage casts it back.
 */
#include "platform/host/resources.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/host/resource_data.h"

namespace {

struct AcceleratorTable {
  std::vector<ACCEL> entries;
};

// Tables and menus are built from the compiled-in data on first use and
// live for the whole run, so their handles stay valid.
std::map<uint32_t, std::unique_ptr<AcceleratorTable>>& AcceleratorTables() {
  static std::map<uint32_t, std::unique_ptr<AcceleratorTable>> tables;
  return tables;
}

std::map<uint32_t, MenuResourceItem>& Menus() {
  static std::map<uint32_t, MenuResourceItem> menus;
  static bool built = false;
  if (!built) {
    built = true;
    // Each item goes into the popup open at its depth.
    std::map<uint32_t, std::vector<MenuResourceItem*>> open;
    // Rows come in menu order, each with its depth. Example for depths 0 (popup), 1, 1 (popup), 2,
    // 1: the last row trims its menu's stack to one entry and goes into the first popup.
    for (int32_t i = 0; i < kMenuItemCount; ++i) {
      const MenuItemData& d = kMenuItems[i];
      MenuResourceItem& root = menus[d.menuId];
      std::vector<MenuResourceItem*>& stack = open[d.menuId];
      // Trimming drops pointers to popups at this depth or deeper before their parent's item
      // vector grows, so the pointers left on the stack stay valid.
      stack.resize(static_cast<size_t>(d.depth));
      MenuResourceItem* parent = d.depth == 0 ? &root : stack.back();
      MenuResourceItem item;
      item.text = d.text;
      item.id = d.id;
      item.flags = d.flags;
      parent->items.push_back(std::move(item));
      if (d.flags & MF_POPUP) stack.push_back(&parent->items.back());
    }
  }
  return menus;
}

// Tables made at run time, until destroyed.
std::vector<std::unique_ptr<AcceleratorTable>>& MadeTables() {
  static std::vector<std::unique_ptr<AcceleratorTable>> tables;
  return tables;
}

// A live table, or null for a handle that names none (a destroyed one).
AcceleratorTable* FromHandle(HACCEL table) {
  auto* t = reinterpret_cast<AcceleratorTable*>(table);
  if (!t) return nullptr;
  for (const auto& [id, loaded] : AcceleratorTables())
    if (loaded.get() == t) return t;
  for (const auto& made : MadeTables())
    if (made.get() == t) return t;
  return nullptr;
}

}  // namespace

const ImageResource* FindImageResource(uint32_t type, uint32_t id) {
  // A linear search that returns the first entry matching both type and id.
  for (int32_t i = 0; i < kImageResourceCount; ++i)
    if (kImageResources[i].type == type && kImageResources[i].id == id) return &kImageResources[i];
  return nullptr;
}

const MenuResourceItem* FindMenuResource(uint32_t id) {
  auto& menus = Menus();
  auto it = menus.find(id);
  // The pointer stays valid for the whole run, because no menu is ever removed from the map.
  return it == menus.end() ? nullptr : &it->second;
}

bool FindToolBarResource(uint32_t id, ToolBarResource* out) {
  bool found = false;
  ToolBarResource bar;
  // Scans every row for the id. A head row sets the button size, and a later head overrides an
  // earlier one. Every other row adds an entry: kind 1 adds its command, and any other kind adds 0
  // as a separator.
  for (int32_t k = 0; k < kToolBarItemCount; ++k) {
    const ToolBarItemData& item = kToolBarItems[k];
    if (item.toolbarId != id) continue;
    found = true;
    if (item.kind == 0) {
      bar.buttonWidth = int32_t(item.a);
      bar.buttonHeight = int32_t(item.b);
    } else {
      bar.commands.push_back(item.kind == 1 ? UINT(item.a) : 0);
    }
  }
  // out is written only on success and may be null, which just tests whether the toolbar exists.
  if (found && out) *out = std::move(bar);
  return found;
}

HBITMAP LoadBitmap(uint32_t id) {
  const ImageResource* r = FindImageResource(RT_BITMAP, id);
  if (!r) return nullptr;
  if (r->bitsPerPixel == 1) {
    // Rows are padded to a whole number of 16-bit words: a width of 20 gives (35 / 16) * 2 = 4
    // bytes.
    size_t row = static_cast<size_t>((r->width + 15) / 16) * 2;
    std::vector<uint8_t> bits(row * static_cast<size_t>(r->height), 0);
    for (int32_t y = 0; y < r->height; ++y)
      for (int32_t x = 0; x < r->width; ++x)
        if ((r->pixels[size_t(y) * size_t(r->width) + size_t(x)] & 0xFFFFFF) != 0)
          bits[row * size_t(y) + size_t(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return CreateBitmap(r->width, r->height, 1, 1, bits.data());
  }
  BITMAPINFO info = TopDownDib32(r->width, r->height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return nullptr;
  auto* out = static_cast<uint8_t*>(bits);
  size_t count = static_cast<size_t>(r->width) * static_cast<size_t>(r->height);
  // Blue, green, red, alpha: a 0xAARRGGBB value's bytes from the lowest,
  // which a little-endian processor keeps in that order already.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, r->pixels, count * 4);
  } else {
    for (size_t i = 0; i < count; ++i) {
      uint32_t p = r->pixels[i];
      out[4 * i + 0] = static_cast<uint8_t>(p);          // blue
      out[4 * i + 1] = static_cast<uint8_t>(p >> 8);     // green
      out[4 * i + 2] = static_cast<uint8_t>(p >> 16);    // red
      out[4 * i + 3] = static_cast<uint8_t>(p >> 24);    // alpha
    }
  }
  return bitmap;
}

HICON LoadIcon(uint32_t id) {
  const ImageResource* r = FindImageResource(RT_ICON, id);
  // The handle is the table entry's own address, so no object is created and none needs freeing.
  return r ? reinterpret_cast<HICON>(const_cast<ImageResource*>(r)) : nullptr;
}

const ImageResource* GetIconImage(HICON icon) { return reinterpret_cast<const ImageResource*>(icon); }

HACCEL LoadAccelerators(uint32_t id) {
  auto& tables = AcceleratorTables();
  auto it = tables.find(id);
  // Repeated loads of one id answer the same handle.
  if (it != tables.end()) return reinterpret_cast<HACCEL>(it->second.get());
  auto table = std::make_unique<AcceleratorTable>();
  for (int32_t i = 0; i < kAcceleratorCount; ++i) {
    const AcceleratorData& d = kAccelerators[i];
    if (d.tableId == id) table->entries.push_back(ACCEL{d.flags, d.key, d.cmd});
  }
  // An id with no rows answers null and is not cached, so a later call searches the data again.
  if (table->entries.empty()) return nullptr;
  HACCEL handle = reinterpret_cast<HACCEL>(table.get());
  tables.emplace(id, std::move(table));
  return handle;
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int32_t count) {
  if (!entries || count <= 0) return nullptr;
  auto table = std::make_unique<AcceleratorTable>();
  // The entries are copied, so the caller's array may go away after the call.
  table->entries.assign(entries, entries + count);
  HACCEL handle = reinterpret_cast<HACCEL>(table.get());
  MadeTables().push_back(std::move(table));
  return handle;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  auto& made = MadeTables();
  for (auto it = made.begin(); it != made.end(); ++it)
    if (reinterpret_cast<HACCEL>(it->get()) == table) {
      made.erase(it);
      return 1;
    }
  return 0;
}

int32_t CopyAcceleratorTable(HACCEL table, ACCEL* entries, int32_t count) {
  AcceleratorTable* t = FromHandle(table);
  if (!t) return 0;
  auto n = static_cast<int32_t>(t->entries.size());
  // A null buffer asks only for the number of entries.
  if (!entries) return n;
  int32_t copied = std::min(n, count);
  for (int32_t i = 0; i < copied; ++i) entries[i] = t->entries[static_cast<size_t>(i)];
  return copied;
}

BOOL TranslateAccelerator(HWND window, HACCEL table, MSG* message) {
  AcceleratorTable* t = FromHandle(table);
  if (!t || !message || !IsWindow(window)) return 0;
  if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return 0;
  uint8_t mods = 0;
  if (GetKeyState(VK_SHIFT) < 0) mods |= FSHIFT;
  if (GetKeyState(VK_CONTROL) < 0) mods |= FCONTROL;
  if (GetKeyState(VK_MENU) < 0) mods |= FALT;
  for (const ACCEL& a : t->entries) {
    // The key is compared with the key-down wParam, and Shift, Ctrl and Alt must match exactly;
    // other flag bits are ignored. The first matching entry wins.
    if (a.key != message->wParam || (a.fVirt & (FSHIFT | FCONTROL | FALT)) != mods) continue;
    // A high word of 1 marks the command as coming from an accelerator.
    SendMessage(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
