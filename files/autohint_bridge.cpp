/*
 * Hooks the TrueType import's autohinting to the Type 1 autohinter. InstallAutohintBridge stores
 * the helper script's path in the bridge settings, or an empty path when it is not found, and
 * registers a factory. The import asks that factory for a hinter, which exists only for engine 1
 * and passes each glyph's Run to one CAutoHint.
 */
#include "files/autohint_bridge.h"

#include <memory>
#include <string>

#include "files/data_files.h"
#include "formats/truetype/tt_import.h"
#include "formats/type1/t1_autohint.h"

namespace {

// The import's engine 1: one CAutoHint, and so one helper, for the import.
class BRIDGE_AUTOHINTER : public TT_AUTOHINTER {
 public:
  BRIDGE_AUTOHINTER(FONT* font, int32_t flags) : hinter_(flags, font) {}
  void Run(int32_t master, GLYPH* glyph, int32_t em) override { hinter_.Run(master, glyph, em); }

 private:
  CAutoHint hinter_;
};

std::unique_ptr<TT_AUTOHINTER> MakeBridgeAutohinter(FONT* font, int32_t flags) {
  // The low two bits choose the engine: flags 5 gives 1 and a bridge hinter, while flags 4 gives 0
  // and no hinter.
  if ((flags & 3) != 1) return nullptr;  // engine 0: the import's own
  return std::make_unique<BRIDGE_AUTOHINTER>(font, flags);
}

}  // namespace

int InstallAutohintBridge() {
  AUTOHINT_BRIDGE_SETTINGS settings = AutohintBridgeSettings();
  std::string path;
  const int found = FindProgramFile(path, "helpers", "psautohint_bridge.py");
  // The factory is registered even when the script is missing, and the return value tells the
  // caller whether it was found.
  settings.script = found ? path : std::string();
  SetAutohintBridgeSettings(settings);
  SetTrueTypeAutohinterFactory(&MakeBridgeAutohinter);
  return found;
}
