/*
 * Keeps one process-wide profile and key. Reads turn a stored DWORD into a signed int and fall
 * back to the default when no profile is set or the read fails.
 */
#include "views/glyph/frame_profile.h"

#include <utility>

#include "platform/core/profile.h"

namespace {

Profile* profileStore = nullptr;
std::string generalKey;

}  // namespace

void SetGlyphWindowProfile(Profile* profile, std::string applicationKey) {
  profileStore = profile;
  generalKey = std::move(applicationKey) + "\\General";
}

int32_t GetGeneralInt(std::string_view name, int32_t defaultValue) {
  uint32_t value = 0;
  if (profileStore == nullptr || !profileStore->ReadDword(generalKey, name, value)) return defaultValue;
  // The DWORD is reinterpreted as signed, so a stored 0xFFFFFFFF reads back as -1.
  return int32_t(value);
}

void WriteGeneralInt(std::string_view name, int32_t value) {
  if (profileStore != nullptr) profileStore->WriteDword(generalKey, name, uint32_t(value));
}
