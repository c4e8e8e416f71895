// The application's side of the Options dialog: the options file read and
// written through the profile's registry-editor export and import, and the
// reloads the dialog asks for.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/app_profile.h"
#include "dialogs/options/options_dlg.h"

class AppOptionsHost : public OptionsDialogHost {
 public:
  AppOptionsHost(AppProfile& profile, std::function<void()> reloadGroups,
                 std::function<bool(const std::string&)> loadNameTable)
      : profile_(profile), reloadGroups_(std::move(reloadGroups)), loadNameTable_(std::move(loadNameTable)) {}

  bool ExportOptions(const std::string& path, OPTIONS& options, std::string* reason) override;
  bool ImportOptions(const std::string& path, OPTIONS& options, std::vector<std::string>* skipped,
                     std::string* reason) override;
  void ClearImportedOptions() override { profile_.ClearImportedOptions(); }
  void ReloadGroups() override {
    if (reloadGroups_) reloadGroups_();
  }
  bool LoadNameTable(const std::string& fileName) override { return loadNameTable_ && loadNameTable_(fileName); }

 private:
  AppProfile& profile_;
  std::function<void()> reloadGroups_;
  std::function<bool(const std::string&)> loadNameTable_;
};
