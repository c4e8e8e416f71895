/*
 * Routes every FreeType allocation of the sample library through a block that records its own
 * size, and charges that size to a running total, so any request past kPreviewMemoryCap fails
 * inside FreeType. InitPreviewFreeType must run before any sample; until then, or after
 * DonePreviewFreeType, both render calls report Unusable. Each render call checks its inputs,
 * opens face 0 into a holder that closes it on every return, and passes it to RenderFace.
 * RenderFace sets the size or the nearest strike, then walks the codes, passing each loaded glyph
 * image to Darken at the pen and advancing the pen.
 */
#include "platform/gdi/file_sample.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Every block carries its size in front of it, so that a free gives back
// what the block took from the budget.
constexpr size_t kHeader = alignof(std::max_align_t);

struct PreviewMemory {
  size_t used = 0;
};

void* Take(PreviewMemory& budget, size_t size) {
  // The test is written as used > cap - size so it cannot wrap: with 60 MiB used and a 5 MiB
  // request, cap - size is 59 MiB and the request fails. A size above the cap is rejected first,
  // so the subtraction never goes below zero.
  if (size > kPreviewMemoryCap || budget.used > kPreviewMemoryCap - size) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  // The size sits in the first bytes of the header. kHeader is the largest fundamental alignment,
  // so the pointer past it stays aligned for anything FreeType stores.
  std::memcpy(block, &size, sizeof size);
  budget.used += size;
  return block + kHeader;
}

void Give(PreviewMemory& budget, void* pointer) {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  budget.used -= size;
  std::free(block);
}

void* MemoryAlloc(FT_Memory memory, long size) {
  if (size <= 0) return nullptr;
  return Take(*static_cast<PreviewMemory*>(memory->user), static_cast<size_t>(size));
}

void MemoryFree(FT_Memory memory, void* block) { Give(*static_cast<PreviewMemory*>(memory->user), block); }

void* MemoryRealloc(FT_Memory memory, long currentSize, long newSize, void* block) {
  auto& budget = *static_cast<PreviewMemory*>(memory->user);
  if (newSize <= 0) return nullptr;
  // The new block is taken before the old one is given back, so both count for a moment: growing a
  // 30 MiB block to 31 MiB with 40 MiB in use needs 71 MiB and fails.
  void* fresh = Take(budget, static_cast<size_t>(newSize));
  if (fresh == nullptr) return nullptr;  // FreeType keeps the old block
  if (block != nullptr) {
    // Copies the smaller of the old and new sizes, so shrinking keeps the first newSize bytes and
    // a negative currentSize copies nothing.
    std::memcpy(fresh, block, static_cast<size_t>(std::clamp(currentSize, 0L, newSize)));
    Give(budget, block);
  }
  return fresh;
}

struct PreviewLibrary {
  PreviewMemory budget;
  FT_MemoryRec_ memory{};
  FT_Library library = nullptr;
};

PreviewLibrary* g_preview = nullptr;

// The face, released on every path out.
struct FaceHolder {
  FT_Face face = nullptr;
  ~FaceHolder() {
    if (face != nullptr) FT_Done_Face(face);
  }
};

// The nearest strike of a font made of bitmaps only.
bool SelectNearestStrike(FT_Face face, int64_t ppem) {
  if (face->num_fixed_sizes <= 0 || face->available_sizes == nullptr) return false;
  int best = 0;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    // y_ppem is in 26.6 pixels; when it is zero, the strike's pixel height is used instead. Ties
    // keep the earlier strike because the comparison is strict.
    int64_t strike = face->available_sizes[i].y_ppem != 0 ? face->available_sizes[i].y_ppem / 64
                                                           : face->available_sizes[i].height;
    int64_t distance = strike > ppem ? strike - ppem : ppem - strike;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return FT_Select_Size(face, best) == 0;
}

// Darkens the target with one glyph image whose top-left is (left, top).
// `bitmap` is 8 bits a pixel (levels 0 .. levels-1) or, for colour glyphs,
// four bytes a pixel read by their alpha.
void Darken(const FT_Bitmap& bitmap, int64_t left, int64_t top, const SampleTarget& target) {
  const bool colour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
  const int64_t bytesPerPixel = colour ? 4 : 1;
  const int64_t width = bitmap.width;
  const int64_t rows = bitmap.rows;
  // FreeType gives a negative pitch when rows are stored bottom-up. Only the magnitude is kept
  // here; the sign picks the row further down.
  const int64_t pitch = bitmap.pitch < 0 ? -int64_t(bitmap.pitch) : int64_t(bitmap.pitch);
  if (bitmap.buffer == nullptr || width <= 0 || rows <= 0 || pitch < width * bytesPerPixel) return;
  // Grey images reach full coverage at num_grays - 1, and colour images use alpha 0..255. A
  // num_grays below 2 counts as 2, so the division never sees zero.
  const int64_t levels = colour ? 256 : std::max<int64_t>(2, bitmap.num_grays);
  for (int64_t y = 0; y < rows; ++y) {
    const int64_t ty = top + y;
    if (ty < 0 || ty >= target.height) continue;
    const unsigned char* row = bitmap.buffer + (bitmap.pitch < 0 ? rows - 1 - y : y) * pitch;
    uint8_t* out = target.pixels + ty * int64_t(target.stride);
    for (int64_t x = 0; x < width; ++x) {
      const int64_t tx = left + x;
      if (tx < 0 || tx >= target.width) continue;
      int64_t value = colour ? row[x * 4 + 3] : row[x];
      // With four levels, a value of 2 gives 2 x 255 / 3 = 170, and a byte of 200 then becomes 85
      // x 200 / 255 = 66.
      int64_t coverage = std::min<int64_t>(255, value * 255 / (levels - 1));
      uint8_t* pixel = out + tx * 4;
      for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>((255 - coverage) * pixel[c] / 255);
    }
  }
}

// FreeType's refusal of a face, as the sample reports it.
SAMPLE_FAULT FaceFault(FT_Error status) {
  switch (status) {
    case FT_Err_Cannot_Open_Resource: return SAMPLE_FAULT::CannotOpen;
    case FT_Err_Unknown_File_Format: return SAMPLE_FAULT::NotAFont;
    case FT_Err_Invalid_Stream_Operation:
    case FT_Err_Invalid_Stream_Seek:
    case FT_Err_Invalid_Stream_Skip:
    case FT_Err_Invalid_Stream_Read:
    case FT_Err_Invalid_Frame_Operation:
    case FT_Err_Invalid_Frame_Read: return SAMPLE_FAULT::Cut;
    default: return SAMPLE_FAULT::Damaged;
  }
}

bool SettingUsable(const SampleSetting& setting, const SampleTarget& target) {
  return target.pixels != nullptr && target.width > 0 && target.height > 0 &&
         int64_t(target.stride) >= int64_t(target.width) * 4 && setting.pointSize > 0 && setting.dpiX > 0 &&
         setting.dpiY > 0;
}

bool RenderFace(FT_Face face, std::span<const uint32_t> codes, const SampleSetting& setting,
                const SampleTarget& target, SAMPLE_FAULT& fault) {
  if (FT_IS_SCALABLE(face)) {
    if (face->units_per_EM == 0) {
      fault = SAMPLE_FAULT::NoUnitsPerEm;
      return false;
    }
    // Points and resolution are capped at 0x7FFF before the 26.6 conversion, so 12 points becomes
    // 768 and the product stays inside FT_F26Dot6.
    const FT_F26Dot6 size = FT_F26Dot6(std::min<int64_t>(setting.pointSize, 0x7FFF)) * 64;
    const FT_Error status = FT_Set_Char_Size(face, size, size, FT_UInt(std::min(setting.dpiX, 0x7FFF)),
                                             FT_UInt(std::min(setting.dpiY, 0x7FFF)));
    if (status != 0) {
      fault = SAMPLE_FAULT::NoSize;
      return false;
    }
  } else if (!SelectNearestStrike(face, int64_t(setting.pointSize) * setting.dpiY / 72)) {
    fault = SAMPLE_FAULT::NoSize;
    return false;
  }
  int64_t penX = setting.penX;
  const int64_t penY = setting.penY;
  for (uint32_t code : codes) {
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_COLOR) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& source = slot->bitmap;
    // A glyph image above kPreviewGlyphPixelCap is not drawn, but it still advances the pen below.
    if (int64_t(source.width) * int64_t(source.rows) <= kPreviewGlyphPixelCap) {
      switch (source.pixel_mode) {
        case FT_PIXEL_MODE_GRAY:
        case FT_PIXEL_MODE_BGRA:
          // bitmap_top is measured upward from the baseline, so it is subtracted from the baseline
          // row.
          Darken(source, penX + slot->bitmap_left, penY - slot->bitmap_top, target);
          break;
        case FT_PIXEL_MODE_MONO:
        case FT_PIXEL_MODE_GRAY2:
        case FT_PIXEL_MODE_GRAY4: {
          // One byte a pixel, levels 0 .. num_grays-1, rows top-down.
          FT_Bitmap converted;
          FT_Bitmap_Init(&converted);
          // Alignment 1 gives one byte a pixel with pitch equal to width. FT_Bitmap_Done runs
          // whether or not the conversion succeeded, releasing whatever it allocated.
          if (FT_Bitmap_Convert(g_preview->library, &source, &converted, 1) == 0) {
            Darken(converted, penX + slot->bitmap_left, penY - slot->bitmap_top, target);
          }
          FT_Bitmap_Done(g_preview->library, &converted);
          break;
        }
        default:
          break;  // sub-pixel images are never asked for
      }
    }
    // The advance is 26.6, and dividing by 64 drops the fraction toward zero. The clamp keeps the
    // pen inside int32 however many codes follow.
    penX += slot->advance.x / 64;
    penX = std::clamp<int64_t>(penX, INT32_MIN, INT32_MAX);
  }
  return true;
}

}  // namespace

void InitPreviewFreeType() {
  if (g_preview != nullptr) return;
  auto* preview = new PreviewLibrary;
  preview->memory.user = &preview->budget;
  preview->memory.alloc = MemoryAlloc;
  preview->memory.free = MemoryFree;
  preview->memory.realloc = MemoryRealloc;
  if (FT_New_Library(&preview->memory, &preview->library) != 0) {
    delete preview;
    return;
  }
  // FT_New_Library starts with no font drivers, so the default modules must be added before any
  // face can be opened. The FREETYPE_PROPERTIES environment settings are then applied, as
  // FT_Init_FreeType would do.
  FT_Add_Default_Modules(preview->library);
  FT_Set_Default_Properties(preview->library);
  g_preview = preview;
}

void DonePreviewFreeType() {
  if (g_preview == nullptr) return;
  // The library is done before the budget is deleted, because FreeType frees its memory through
  // callbacks that still reach the budget.
  FT_Done_Library(g_preview->library);
  delete g_preview;
  g_preview = nullptr;
}

bool RenderFileSample(const std::string& path, std::span<const uint32_t> codes, const SampleSetting& setting,
                      const SampleTarget& target, SAMPLE_FAULT* fault) {
  SAMPLE_FAULT ignored = SAMPLE_FAULT::None;
  SAMPLE_FAULT& why = fault != nullptr ? *fault : ignored;
  why = SAMPLE_FAULT::Unusable;
  if (g_preview == nullptr || !SettingUsable(setting, target)) return false;
  if (path.empty()) {
    why = SAMPLE_FAULT::CannotOpen;
    return false;
  }
  FaceHolder holder;
  if (const FT_Error status = FT_New_Face(g_preview->library, path.c_str(), 0, &holder.face); status != 0) {
    why = FaceFault(status);
    return false;
  }
  // None is set before rendering, and RenderFace overwrites why only on the paths where it fails.
  why = SAMPLE_FAULT::None;
  return RenderFace(holder.face, codes, setting, target, why);
}

bool RenderMemorySample(std::span<const uint8_t> bytes, std::span<const uint32_t> codes,
                        const SampleSetting& setting, const SampleTarget& target, SAMPLE_FAULT* fault) {
  SAMPLE_FAULT ignored = SAMPLE_FAULT::None;
  SAMPLE_FAULT& why = fault != nullptr ? *fault : ignored;
  why = SAMPLE_FAULT::Unusable;
  if (g_preview == nullptr || !SettingUsable(setting, target)) return false;
  if (bytes.empty()) {
    why = SAMPLE_FAULT::Cut;
    return false;
  }
  if (bytes.size() > size_t(std::numeric_limits<FT_Long>::max())) {
    why = SAMPLE_FAULT::Damaged;
    return false;
  }
  FaceHolder holder;
  // FreeType reads the face straight from these bytes, so the span must outlive the face. The
  // holder closes the face before this call returns.
  const FT_Error status = FT_New_Memory_Face(g_preview->library, bytes.data(), FT_Long(bytes.size()), 0, &holder.face);
  if (status != 0) {
    why = FaceFault(status);
    return false;
  }
  why = SAMPLE_FAULT::None;
  return RenderFace(holder.face, codes, setting, target, why);
}
