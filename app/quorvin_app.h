// The application object: brings the process up in order (profile,
// command line, the single running instance, main frame, data files,
// desktop registration, recovery of autosaved fonts, the files of the
// command line), runs the message loop and ends it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/app_profile.h"
#include "files/font_list.h"
#include "model/text/nametable.h"

class UI_GENERATE_HOST;
class AppOptionsHost;

class FMAIN;
class SingleInstance;
class ALIAS_TABLE;
class GLYPH_GROUPS;
class NEIGHBORS_TABLE;

struct APP_START {
  std::string profileFolder;   // empty: the user's own
  std::string instanceFolder;  // empty: the default socket folder
  std::string executable;      // for the desktop file; empty: this program
  bool registerTypes = true;
};

class CQuorvinApp {
 public:
  explicit CQuorvinApp(APP_START start = {});
  ~CQuorvinApp();

  // False ends the process before any message loop, with *exitCode: a
  // later launch that handed its files over, or a failure.
  bool InitInstance(const std::vector<std::string>& arguments, int32_t* exitCode);
  int32_t Run();
  int32_t ExitInstance();

  // The files of the command line (absolute); switches are ignored.
  static std::vector<std::string> ParseCommandLine(const std::vector<std::string>& arguments);
  // Loads the encodings, code pages and Unicode ranges; their warnings
  // are shown once.
  void LoadDataFiles();
  // Loads the glyph-name table the options name and makes it current.
  void LoadGlyphNames();
  // Loads the named glyph-name table and makes it current; false when it
  // does not load (the current table stays).
  bool ReloadNameTable(const std::string& fileName);
  // Loads the glyph groups and the neighbours table from the data folders
  // and hands them to the glyph windows.
  void LoadGlyphTables();
  // Reads every autosaved copy first. Those that cannot be read are set
  // aside (renamed "<name>.damaged.vfb" beside it, their profile values
  // dropped, so they are not offered again) and named in one message. Then
  // each readable copy is offered with its font name and time: Open makes
  // it a modified font without a path whose copy stays until it is saved,
  // autosaved anew or closed without saving; Keep leaves it for the next
  // start.
  void RecoverAutosavedFonts();
  int32_t OpenDocumentFile(const char* path);

  AppProfile& Profile() { return profile_; }
  FONT_LIST& Fonts() { return fonts_; }
  FMAIN* Frame() { return frame_.get(); }

 private:
  APP_START start_;
  AppProfile profile_;
  FONT_LIST fonts_;
  std::unique_ptr<SingleInstance> instance_;
  std::unique_ptr<FMAIN> frame_;
  std::unique_ptr<NAMETABLE> names_;  // the current glyph-name table
  std::unique_ptr<GLYPH_GROUPS> groups_;        // "groups.txt"
  std::unique_ptr<NEIGHBORS_TABLE> neighbors_;  // "neighbors.txt", saved at exit
  std::unique_ptr<ALIAS_TABLE> aliases_;        // "alias.dat", the glyph recipes
  // The questions and progress of generation, installed while the frame lives.
  std::unique_ptr<UI_GENERATE_HOST> generateHost_;
  // The Options dialog's files and reloads, installed while the frame lives.
  std::unique_ptr<AppOptionsHost> optionsHost_;
};
