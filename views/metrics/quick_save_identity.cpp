#include "views/metrics/quick_save_identity.h"

#include "files/capped_file.h"
#include "files/metrics_data.h"
#include "model/base/read_error.h"

namespace {

constexpr uint32_t kReasonIdentityTooLarge = 65250;  // "the file is larger than 8 KB"
constexpr uint32_t kReasonNotAnIdentity = 65251;     // "the file does not begin with a font's identity"
constexpr uint32_t kReasonIdentityBreak = 65252;     // "the identity holds a zero byte"
// The longest identity file read: a path and the identity's kind.
constexpr size_t kIdentityMostBytes = 8192;

}  // namespace

bool ParseQuickSaveIdentity(std::string_view bytes, std::string* identity, READ_ERROR* error) {
  const std::string_view head = bytes.substr(0, 5);
  if (head != "file:" && head != "font:") {
    if (error != nullptr) error->Set(kReadErrorBadData, kReadPartFile, -1, 0, -1, kReasonNotAnIdentity);
    return false;
  }
  const size_t bad = bytes.find('\0');
  if (bad != std::string_view::npos) {
    if (error != nullptr) error->Set(kReadErrorBadData, kReadPartFile, -1, int64_t(bad), -1, kReasonIdentityBreak);
    return false;
  }
  *identity = std::string(bytes);
  return true;
}

bool ReadQuickSaveIdentity(const std::string& path, std::string* identity, READ_ERROR* error) {
  std::string bytes;
  return ReadCappedFile(path.c_str(), bytes, kIdentityMostBytes, kReasonIdentityTooLarge, error) == 0 &&
         ParseQuickSaveIdentity(bytes, identity, error);
}
