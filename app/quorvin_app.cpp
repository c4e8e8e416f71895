#include "app/quorvin_app.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "actions/core/action_base.h"
#include "actions/pages/action_pages.h"
#include "actions/program/transform_program.h"
#include "app/app_globals.h"
#include "app/desktop_files.h"
#include "app/font_dialogs.h"
#include "app/frame_messages.h"
#include "app/instance_request.h"
#include "app/main_frame.h"
#include "app/glyph_window_hooks.h"
#include "app/metrics_window_hooks.h"
#include "app/options_host.h"
#include "files/autohint_bridge.h"
#include "files/codepage_list.h"
#include "files/data_files.h"
#include "files/project_file.h"
#include "files/encoding_list.h"
#include "files/name_table_file.h"
#include "files/feature_compiler_host.h"
#include "files/opentype_route.h"
#include "files/type1_route.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/options/options.h"
#include "model/options/options_profile.h"
#include "platform/core/profile.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/host/host_app.h"
#include "platform/host/message_box.h"
#include "platform/host/single_instance.h"
#include "ui/font_install.h"
#include "ui/generate_host.h"
#include "ui/last_folders.h"
#include "ui/progress.h"
#include "views/glyph/frame_profile.h"
#include "ui/font_preview.h"
#include "ui/qv_toolbar.h"
#include "views/glyph/meter_panel.h"
#include "files/data_files.h"
#include "model/data/glyph_data_tables.h"
#include "views/glyph/edit_wnd.h"
#include "tools/base/tool_hooks.h"
#include "tools/edit/edit_hooks.h"
#include "tools/guides/guide_tools.h"

namespace {

constexpr uint32_t kStringRecoverOffer = 63508;
constexpr uint32_t kStringDamagedCopies = 63509;
constexpr uint32_t kStringDamagedCopySetAside = 63512;
constexpr uint32_t kStringDamagedCopyStays = 63513;
constexpr uint32_t kStringDataWarnings = 63510;
constexpr uint32_t kStringUnnamedFont = 59567;

std::string Absolute(const std::string& path) {
  std::error_code error;
  std::filesystem::path p = std::filesystem::absolute(path, error);
  return error ? path : p.lexically_normal().string();
}

std::string ThisExecutable() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

// Makes the folder and its missing parents, mode 0700.
void MakePrivateFolders(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at)
    if (at == folder.size() || folder[at] == '/') ::mkdir(folder.substr(0, at).c_str(), 0700);
}

// Moves an autosave copy that cannot be read out of the way, beside it:
// "x.save.vfb" becomes "x.damaged.vfb" (or "x.damaged-2.vfb" and so on,
// never over another file). The new path, or empty when it could not be
// renamed (errno tells why).
std::string SetAsideDamagedCopy(const std::string& file) {
  const std::string suffix = ".save.vfb";
  std::string stem = file;
  if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
    stem.resize(stem.size() - suffix.size());
  for (int32_t n = 1; n <= 100; ++n) {
    const std::string target = stem + ".damaged" + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".vfb";
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return std::string();
    // A file system without the no-replace rename: a new link, then the old
    // name goes.
    if (::link(file.c_str(), target.c_str()) == 0) {
      ::unlink(file.c_str());
      return target;
    }
    if (errno != EEXIST) return std::string();
  }
  errno = EEXIST;
  return std::string();
}

}  // namespace

CQuorvinApp::CQuorvinApp(APP_START start)
    : start_(std::move(start)),
      profile_(start_.profileFolder.empty() ? Profile::DefaultFolder() : start_.profileFolder) {}

CQuorvinApp::~CQuorvinApp() {
  if (generateHost_ != nullptr && GetGenerateHost() == generateHost_.get()) SetGenerateHost(nullptr);
  if (GetOptionsProfile() == &profile_) SetOptionsProfile(nullptr);
  if (optionsHost_ != nullptr && GetOptionsDialogHost() == optionsHost_.get()) SetOptionsDialogHost(nullptr);
}

std::vector<std::string> CQuorvinApp::ParseCommandLine(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  bool switches = true;
  for (const std::string& a : arguments) {
    if (switches && a == "--") {
      switches = false;
      continue;
    }
    if (a.empty() || (switches && (a[0] == '-' || a[0] == '/') && a.size() > 1 && a[0] == '-')) continue;
    files.push_back(Absolute(a));
  }
  return files;
}

bool CQuorvinApp::InitInstance(const std::vector<std::string>& arguments, int32_t* exitCode) {
  *exitCode = 0;
  CommandLineFiles = ParseCommandLine(arguments);
  InitialShowCommand = 1;

  // A later launch hands its files to the running editor.
  instance_ = std::make_unique<SingleInstance>(start_.instanceFolder, "quorvin", ::geteuid());
  const SingleInstance::ClaimResult claim = instance_->Claim();
  if (claim == SingleInstance::ClaimResult::HeldByOther && !CommandLineFiles.empty()) {
    std::vector<int32_t> codes;
    if (!SendInstanceRequest(instance_->SocketPath(), CommandLineFiles, &codes)) {
      std::fprintf(stderr, "quorvin: the running editor did not take the files\n");
      *exitCode = 1;
      return false;
    }
    bool all = true;
    for (size_t i = 0; i < codes.size(); ++i) {
      const bool open = codes[i] == 0 || codes[i] == -64;
      all = all && open;
      std::printf("%s: %s (%d)\n", CommandLineFiles[i].c_str(),
                  codes[i] == 0 ? "handed over" : open ? "open already" : "not opened", int(codes[i]));
    }
    std::fflush(stdout);
    *exitCode = all ? 0 : 1;
    return false;
  }

  StartHost();
  RegisterAppMessages();
  profile_.Load();
  SetOptionsProfile(&profile_);
  GlobalOptions().Init();
  GlobalOptions().Load(profile_);
  // A missing user folder is made.
  if (GlobalOptions().ApplicationPathUser[0] == '/') MakePrivateFolders(GlobalOptions().ApplicationPathUser);
  InstallFontEncodingServices();
  // The dispatcher writes Type 1 fonts through their writer.
  RegisterType1Routes();
  // ... and projects through theirs.
  RegisterProjectRoute();
  // OpenType fonts and the TrueType generation's features go through the
  // feature compiler's host.
  RegisterOpenTypeRoute();
  InstallHostedFeatureCompiler();
  SetLastFolderProfile(&profile_.Store(), AppProfile::kApplicationKey);
  SetFontInstallProfile(&profile_.Store(), AppProfile::kApplicationKey);
  SetGlyphWindowProfile(&profile_.Store(), AppProfile::kApplicationKey);
  fonts_.SetProfile(&profile_.Store(), std::string(AppProfile::kApplicationKey) + "\\" + FONT_LIST::kAutosaveSection);
  // Previews without a font of their own show the current one; stored bars
  // rebuild the program's own button kinds.
  SetFontPreviewFontList(&fonts_);
  RegisterProgramToolBarButtons();
  RegisterMeterPanelField();

  optionsHost_ = std::make_unique<AppOptionsHost>(
      profile_,
      [this] {
        if (groups_) LoadGroupsFile(*groups_, "groups.txt");
      }, [this](const std::string& file) { return ReloadNameTable(file); });
  SetOptionsDialogHost(optionsHost_.get());
  // The actions show their pages through the pages' factory; the single
  // actions keep their last parameters in the prototypes for the run.
  InstallActionPages();
  CreateActionPrototypes();
  frame_ = std::make_unique<FMAIN>(profile_, fonts_);
  if (!frame_->Create()) {
    frame_.reset();
    *exitCode = 1;
    return false;
  }
  frame_->ShowWindow(SW_SHOW);
  ProgressCreate(frame_.get());
  generateHost_ = std::make_unique<UI_GENERATE_HOST>(frame_.get(), &fonts_);
  generateHost_->profileOption = [this](const char* entry, int32_t fallback) {
    return profile_.GetProfileInt("Options", entry, fallback);
  };
  SetGenerateHost(generateHost_.get());
  if (!profile_.StartupMessage().empty()) ShowFrameMessage(profile_.StartupMessage(), "", frame_.get());
  LoadDataFiles();
  LoadGlyphNames();
  LoadGlyphTables();
  // The glyph windows stack the tools of tools/ through these; their
  // rulers and new-link commands start the guide, hint and link tools.
  InstallToolHooks();
  InstallEditToolHooks();
  guide_tools::InstallGuideToolHooks();
  InstallMetricsWindowHooks();
  InstallGlyphWindowHooks();
  if (start_.registerTypes) RegisterFontFileTypes(start_.executable.empty() ? ThisExecutable() : start_.executable);
  RecoverAutosavedFonts();
  // The test fonts of a run that ended during a quick test.
  CleanLeftTestFonts(GlobalOptions().ApplicationPathUser);
  // As File Open does, each file opened goes into the recent-file list.
  for (const std::string& file : CommandLineFiles) frame_->OpenFontFile(file.c_str(), kOpenRemember | kOpenRunMacro);
  if (claim == SingleInstance::ClaimResult::Claimed)
    frame_->ServeInstanceRequests(std::make_unique<INSTANCE_SERVER>(instance_->ListenerFd(), ::geteuid()));
  return true;
}

void CQuorvinApp::LoadDataFiles() {
  DataFileWarnings().clear();
  EncodingList().ScanDataFolders();
  ClearCodePages();
  LoadCodePagesFromDataFolders();
  InstallCodePageServices();
  InstallAutohintBridge();
  LoadUnicodeRangesFromDataFolders();
  // The names the feature texts put beside script, language and feature tags.
  LoadLayoutKeywordsFile();
  std::vector<std::string>& warnings = DataFileWarnings();
  if (warnings.empty()) return;
  std::string text(GetStringText(kStringDataWarnings));
  // A warning is a file's path (UTF-8) and a plain-ASCII reason.
  for (size_t i = 0; i < warnings.size() && i < 20; ++i) text += "\n" + PathToScreenText(warnings[i]);
  warnings.clear();
  ShowFrameMessage(text, "", frame_.get());
}

void CQuorvinApp::LoadGlyphNames() {
  if (SettleNamesFileName()) GlobalOptions().Save(profile_);
  auto table = std::make_unique<NAMETABLE>();
  SetCurrentNameTable(nullptr);
  if (LoadNameTable(*table, GlobalOptions().NamesFileName) == 1) {
    names_ = std::move(table);
    SetCurrentNameTable(names_.get());
  } else {
    names_.reset();
  }
}

bool CQuorvinApp::ReloadNameTable(const std::string& fileName) {
  auto table = std::make_unique<NAMETABLE>();
  if (LoadNameTable(*table, fileName.c_str()) != 1) return false;
  SetCurrentNameTable(table.get());
  names_ = std::move(table);
  return true;
}

void CQuorvinApp::LoadGlyphTables() {
  if (!groups_) groups_ = std::make_unique<GLYPH_GROUPS>();
  if (!neighbors_) neighbors_ = std::make_unique<NEIGHBORS_TABLE>();
  // A missing file leaves what was loaded before.
  LoadGroupsFile(*groups_, "groups.txt");
  LoadNeighborsFile(*neighbors_, "neighbors.txt");
  SetGlyphTables(groups_.get(), neighbors_.get());
  if (!aliases_) aliases_ = std::make_unique<ALIAS_TABLE>();
  LoadAliasesFile(*aliases_, "alias.dat");
  SetCurrentAliasTable(aliases_.get());
}

void CQuorvinApp::RecoverAutosavedFonts() {
  struct COPY {
    std::string name;  // the profile value
    std::string file;
    std::unique_ptr<FONT> font;
  };
  std::vector<COPY> readable;
  std::string damaged;  // the message's lines for the copies set aside
  const std::string section = std::string(AppProfile::kApplicationKey) + "\\" + FONT_LIST::kAutosaveSection;
  bool profileChanged = false;
  for (const auto& [name, file] : fonts_.AutosaveCopies()) {
    int32_t code = 0;
    READ_ERROR reason;
    std::unique_ptr<FONT> font(fonts_.OpenFile(file.c_str(), &code, &reason));
    if (font != nullptr && (code == 0 || code == -64)) {
      readable.push_back({name, file, std::move(font)});
      continue;
    }
    // Never offered again: renamed when it can be, and its value dropped
    // either way; the message says where the file is.
    char fontName[512] = {};
    if (!ReadFontFileInfo(file.c_str(), fontName, int32_t(sizeof fontName)))
      std::snprintf(fontName, sizeof fontName, "%s", std::string(GetStringText(kStringUnnamedFont)).c_str());
    errno = 0;
    const std::string aside = SetAsideDamagedCopy(file);
    const std::string why = std::strerror(errno != 0 ? errno : EIO);
    damaged += "\n" + (aside.empty() ? FormatString(kStringDamagedCopyStays, {fontName, PathToScreenText(file), why})
                                      : FormatString(kStringDamagedCopySetAside, {fontName, PathToScreenText(aside)}));
    profileChanged |= profile_.Store().DeleteValue(section, name);
  }
  if (profileChanged) profile_.Store().Save();
  if (!damaged.empty()) ShowFrameMessage(std::string(GetStringText(kStringDamagedCopies)) + damaged, "", frame_.get());

  for (COPY& copy : readable) {
    const char* fontName = copy.font->GetFontName();
    const std::string shownName =
        fontName != nullptr && fontName[0] != 0 ? std::string(fontName) : std::string(GetStringText(kStringUnnamedFont));
    struct stat info{};
    char when[64] = "?";
    if (::stat(copy.file.c_str(), &info) == 0) {
      std::tm local{};
      localtime_r(&info.st_mtime, &local);
      std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    }
    CRecoverFontDialog offer(frame_.get());
    offer.text = FormatString(kStringRecoverOffer, {shownName, when});
    if (offer.DoModal() != IDOK) continue;  // kept for the next start
    // Modified and without a path: Save asks where, and the copy stays
    // until the work is safe.
    FONT* font = copy.font.release();
    StrFree(&font->file_name);
    font->SetModified(1);
    const int32_t index = fonts_.Add(font, nullptr);
    FONT_LIST_ENTRY& entry = *fonts_.entries[size_t(index)];
    if (!entry.autosave_file.empty()) ::unlink(entry.autosave_file.c_str());
    entry.autosave_file = copy.file;
    entry.autosave_name = copy.name;
    frame_->OnFontOpened(nullptr);
  }
}

int32_t CQuorvinApp::OpenDocumentFile(const char* path) {
  if (frame_ == nullptr) return 0;
  return frame_->OpenFontFile(path, kOpenRemember | kOpenRunMacro);
}

int32_t CQuorvinApp::Run() {
  if (frame_ == nullptr) return 1;
  frame_->SetQuitOnDestroy(true);
  return RunMessageLoop();
}

int32_t CQuorvinApp::ExitInstance() {
  if (GetGenerateHost() == generateHost_.get()) SetGenerateHost(nullptr);
  generateHost_.reset();
  ProgressDestroy();
  frame_.reset();
  ClearTransformProgram();
  DestroyActionPrototypes();
  SetActionPageFactory(nullptr);
  RemoveAllTestFonts();
  SetFontInstallProfile(nullptr, std::string());
  SetCurrentNameTable(nullptr);
  names_.reset();
  SetGlyphTables(nullptr, nullptr);
  groups_.reset();
  SetCurrentAliasTable(nullptr);
  aliases_.reset();
  if (neighbors_) SaveNeighborsFile(*neighbors_, "neighbors.txt");
  neighbors_.reset();
  SetLastFolderProfile(nullptr, std::string());
  SetGlyphWindowProfile(nullptr, std::string());
  fonts_.Clear();
  profile_.Flush();
  instance_.reset();
  return 0;
}
