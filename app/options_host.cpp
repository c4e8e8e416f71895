/*
 * Connects the Options dialog to the profile. Export runs OPTIONS::Save between the profile's
 * begin and end calls. Import reads a file, lets OPTIONS load from it, and drops the imported
 * values whether the import succeeded or failed.
 */
#include "app/options_host.h"

bool AppOptionsHost::ExportOptions(const std::string& path, OPTIONS& options, std::string* reason) {
  if (!profile_.BeginOptionsExport(path)) {
    if (reason != nullptr) *reason = profile_.ExportError();
    return false;
  }
  options.Save(profile_);
  // A failing end call still reports its error through reason, after Save has already run.
  if (profile_.EndOptionsExport()) return true;
  if (reason != nullptr) *reason = profile_.ExportError();
  return false;
}

bool AppOptionsHost::ImportOptions(const std::string& path, OPTIONS& options, std::vector<std::string>* skipped,
                                   std::string* reason) {
  if (reason != nullptr) reason->clear();
  if (!profile_.ImportOptionsFile(path)) {
    profile_.ClearImportedOptions();
    return false;
  }
  options.Load(profile_);
  if (skipped != nullptr) *skipped = profile_.SkippedImportKeys();
  profile_.ClearImportedOptions();
  return true;
}
