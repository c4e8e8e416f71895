// The options file import on hostile bytes: reading the file into the import
// table and loading the options record from it never fails unsafely, and the
// keys an import may not set keep their values.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/app_profile.h"
#include "model/options/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static AppProfile app("/nonexistent-fuzz-folder/");
  app.ImportOptionsText(std::string_view(reinterpret_cast<const char*>(data), size));
  OPTIONS o;
  std::strcpy(o.CacheTTPath, "/kept");
  o.Load(app);
  if (std::strcmp(o.CacheTTPath, "/kept") != 0 || o.PreviewListWidth < 20) std::abort();
  app.ClearImportedOptions();
  return 0;
}
