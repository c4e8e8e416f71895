// Four empty data folders in a temporary directory, installed as the four
// folder options for the life of the object (the old values come back
// afterwards), and small file helpers.
#pragma once
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/data_files.h"
#include "model/options/options.h"
#include "tests/support/options_guard.h"

class TempDataFolders {
 public:
  std::string root, sharedUser, appUser, sharedPC, appPC;

  TempDataFolders() {
    char pattern[] = "/tmp/quorvin_data_XXXXXX";
    root = mkdtemp(pattern);
    sharedUser = root + "/shared_user/";
    appUser = root + "/app_user/";
    sharedPC = root + "/shared_pc/";
    appPC = root + "/app_pc/";
    OPTIONS& o = GlobalOptions();
    Set(o.SharedPathUser, sharedUser);
    Set(o.ApplicationPathUser, appUser);
    Set(o.SharedPathPC, sharedPC);
    Set(o.ApplicationPathPC, appPC);
    for (const std::string& f : {sharedUser, appUser, sharedPC, appPC}) std::filesystem::create_directories(f);
    DataFileWarnings().clear();
  }
  ~TempDataFolders() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  static void Set(char* field, const std::string& value) {
    std::strncpy(field, value.c_str(), 2047);
    field[2047] = 0;
  }
  // Writes text to <folder><relative>, making the folders.
  static std::string Write(const std::string& folder, const std::string& relative, const std::string& text) {
    std::string path = folder + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  OptionsGuard options_;  // the folders' options, and any a test sets, go back
};
