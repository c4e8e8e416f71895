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
    std::memcpy(saved_[0], o.SharedPathUser, sizeof saved_[0]);
    std::memcpy(saved_[1], o.ApplicationPathUser, sizeof saved_[1]);
    std::memcpy(saved_[2], o.SharedPathPC, sizeof saved_[2]);
    std::memcpy(saved_[3], o.ApplicationPathPC, sizeof saved_[3]);
    Set(o.SharedPathUser, sharedUser);
    Set(o.ApplicationPathUser, appUser);
    Set(o.SharedPathPC, sharedPC);
    Set(o.ApplicationPathPC, appPC);
    for (const std::string& f : {sharedUser, appUser, sharedPC, appPC}) std::filesystem::create_directories(f);
    DataFileWarnings().clear();
  }
  ~TempDataFolders() {
    OPTIONS& o = GlobalOptions();
    std::memcpy(o.SharedPathUser, saved_[0], sizeof saved_[0]);
    std::memcpy(o.ApplicationPathUser, saved_[1], sizeof saved_[1]);
    std::memcpy(o.SharedPathPC, saved_[2], sizeof saved_[2]);
    std::memcpy(o.ApplicationPathPC, saved_[3], sizeof saved_[3]);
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
  char saved_[4][2048];
};
