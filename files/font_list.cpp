/*
 * Keeps the program's open fonts as owned entries. Each entry has its font either in memory or
 * parked in a temporary native file, and reserves its own autosave file. The mru vector lists the
 * loaded entries by index, newest first. GetFont and Touch call MakeRoom, which parks the oldest
 * font not shown in a window; Reload then restores the font with the view state kept beside its
 * parking file. AutosaveTick writes each entry whose stamp has aged past the interval, records the
 * file in the profile section, and saves the profile once; RecoverAutosaves reopens these files at
 * the next start.
 */
#include "files/font_list.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/native/vfb_font.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/options/options.h"
#include "platform/core/file_helpers.h"
#include "platform/core/messages.h"
#include "platform/core/profile.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/core/window_queue.h"

namespace {

constexpr uint32_t kStringAutosaving = 56130;
constexpr uint32_t kStringAutosavingNoName = 56131;
constexpr uint32_t kStringEmptyFont = 59576;
constexpr uint32_t kStringNoName = 59577;
constexpr uint32_t kStringIdle = 57345;
constexpr uint32_t kStringAutosaveFailed = 63400;
constexpr uint32_t kSubCodeBindPreview = 104;
constexpr const char* kAutosaveSuffix = ".save.vfb";

// The text goes by pointer in lParam with wParam 0, while ShowIdleStatus passes a string id in
// wParam and no pointer.
void ShowStatus(const std::string& text) {
  SendMessage(GetMainWindow(), QVSTATUS_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ShowIdleStatus() { SendMessage(GetMainWindow(), QVSTATUS_SETTEXT, kStringIdle, 0); }

// Makes folder (and its parents) when missing; the folder itself gets mode
// 0700. True when it exists afterwards.
bool MakePrivateFolder(const std::string& folder) {
  // Trailing slashes are cut, keeping a lone "/", so that parent_path below names the real parent:
  // "/a/b/" would give "/a/b" instead of "/a".
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  // Usually there already: one look instead of one per folder above it.
  if (DirectoryExists(f.c_str())) return true;
  std::error_code error;
  // Parents get the default mode and their errors are ignored; mkdir and the check below decide
  // the result.
  std::filesystem::create_directories(std::filesystem::path(f).parent_path(), error);
  // EEXIST counts as success, so a folder made meanwhile is accepted; DirectoryExists then rejects
  // a non-folder with that name.
  if (::mkdir(f.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return DirectoryExists(f.c_str());
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && StrIEqual(a.c_str(), b.c_str(), true);
}

std::mt19937& NameRandom() {
  // One generator per process, seeded once from random_device on first use; MakeAutosaveName draws
  // its random tries from it.
  static std::mt19937 random{std::random_device{}()};
  return random;
}

// Copies the file at source into the descriptor; false on any failure.
bool CopyInto(const std::string& source, int fd) {
  int in = OpenRegularFile(source.c_str(), O_RDONLY, 0);
  if (in < 0) return false;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t got = ::read(in, buffer, sizeof buffer);
    // Interrupted reads are retried; a read error ends with false, end of file (0) with true.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    // Partial writes continue from done until all got bytes are out; a zero or failing write other
    // than EINTR fails the copy.
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::write(fd, buffer + done, size_t(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        ok = false;
        break;
      }
      done += put;
    }
    if (!ok) break;
  }
  ::close(in);
  return ok;
}

}  // namespace

// ------------------------------------------------------------ entries

FONT_LIST_ENTRY::FONT_LIST_ENTRY(FONT_LIST* list, FONT* font, const char* path)
    : stamp(list->Now()), font(font), list_(list) {
  if (path != nullptr) this->path = path;
  // The name is reserved by creating an empty file now, so every entry holds a file in the
  // autosave folder until DropAutosave unlinks it.
  MakeAutosaveName(path);
  if (font != nullptr) {
    // Only a non-null font marks the entry loaded; an entry made with null has no parking file
    // either, so GetFont answers null for it.
    flags |= kLoaded;
    const char* name = font->GetFontName();
    display_name = name != nullptr && *name != 0 ? std::string(name) : std::string(GetStringText(kStringNoName));
  } else {
    display_name = std::string(GetStringText(kStringEmptyFont));
  }
}

FONT_LIST_ENTRY::~FONT_LIST_ENTRY() {
  DropAutosave();
  if (!parking_file.empty()) ::unlink(parking_file.c_str());
}

void FONT_LIST_ENTRY::DropAutosave() {
  if (!autosave_file.empty()) ::unlink(autosave_file.c_str());
  Profile* profile = list_->profile_;
  // The profile is saved only when a value was actually deleted.
  if (!autosave_name.empty() && profile != nullptr && profile->DeleteValue(list_->section_, autosave_name))
    profile->Save();
}

void FONT_LIST_ENTRY::MakeAutosaveName(const char* source) {
  autosave_name.clear();
  autosave_file.clear();
  const std::string folder = FONT_LIST::AutosaveFolder();
  // The folder is usually there: the exclusive create below tells when it
  // is not, and only then is it made.
  bool folderMade = false;
  // The first three characters of the source's name (of "qvsv" without
  // one) and four hexadecimal digits.
  std::string prefix = "qvsv";
  // For "/fonts/Garamond.vfb" the base is "Garamond.vfb" and the prefix "Gar"; a null path or one
  // ending in '/' keeps "qvsv", which is cut to "qvs".
  if (source != nullptr && *source != 0) {
    const char* base = std::strrchr(source, '/');
    base = base != nullptr ? base + 1 : source;
    if (*base != 0) prefix = base;
  }
  prefix = prefix.substr(0, 3);
  Profile* profile = list_->profile_;
  const uint32_t start = NameRandom()();
  for (uint32_t k = 0; k < 0x10000; ++k) {
    // Random tries first, then every number in turn.
    const uint32_t number = (k < 64 ? uint32_t(NameRandom()()) : start + k) & 0xffff;
    char digits[8];
    // Four uppercase hex digits: 0x3A gives "003A", making the name "Gar003A".
    std::snprintf(digits, sizeof digits, "%04X", unsigned(number));
    const std::string name = prefix + digits;
    // Profile value names ignore case, so a name differing only in case
    // from one in use would share its value.
    if (profile != nullptr && profile->Find(list_->section_, name) != nullptr) continue;
    bool taken = false;
    for (const auto& other : list_->entries)
      if (other.get() != this && SameNameIgnoringCase(other->autosave_name, name)) taken = true;
    if (taken) continue;
    const std::string file = folder + name + kAutosaveSuffix;
    // O_EXCL reserves the name against other processes, O_NOFOLLOW refuses a link at that path,
    // and 0600 keeps the file private.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // ENOENT means the folder is missing. It is made at most once per call, so a second ENOENT
    // ends the search with empty names.
    if (fd < 0 && errno == ENOENT && !folderMade) {
      folderMade = true;
      if (!MakePrivateFolder(folder)) return;
      fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
      // A file with this name exists, so the next number is tried; any other error leaves both
      // names empty.
      if (errno == EEXIST) continue;
      return;  // the folder cannot be written
    }
    ::close(fd);
    autosave_name = name;
    autosave_file = file;
    return;
  }
}

int32_t FONT_LIST_ENTRY::RecordAutosave() {
  Profile* profile = list_->profile_;
  // With no name or no profile there is nothing to record, and that counts as success.
  if (autosave_name.empty() || profile == nullptr) return 1;
  profile->WriteText(list_->section_, autosave_name, autosave_file);
  // A tick saves the profile once, after all its files are complete.
  if (list_->inTick_) {
    list_->tickRecorded_ = true;
    return 1;
  }
  // The value is in the profile's memory either way; 0 means only that saving the profile failed.
  return profile->Save() ? 1 : 0;
}

int32_t FONT_LIST_ENTRY::Autosave() {
  if (font == nullptr) return 0;
  // An entry whose earlier reservation failed tries again here, taking its prefix from path.
  if (autosave_file.empty()) MakeAutosaveName(path.empty() ? nullptr : path.c_str());
  const std::string label = autosave_name;
  if (label.empty())
    ShowStatus(std::string(GetStringText(kStringAutosavingNoName)));
  else
    ShowStatus(FormatString(kStringAutosaving, {label}));
  const bool written = !autosave_file.empty() && SaveFontFile(autosave_file.c_str(), font.get()) == kSaveFontOk;
  if (written && RecordAutosave()) {
    ShowIdleStatus();
    return 1;
  }
  ShowStatus(FormatString(kStringAutosaveFailed, {label}));
  // A file that was written but not recorded still answers 1 after the failure text; 0 only when
  // nothing was written.
  return written ? 1 : 0;
}

int32_t FONT_LIST_ENTRY::AutosaveParked() {
  if (IsLoaded() || parking_file.empty()) return 0;
  if (autosave_file.empty()) MakeAutosaveName(path.empty() ? nullptr : path.c_str());
  const std::string label = autosave_name;
  ShowStatus(FormatString(kStringAutosaving, {label}));
  // The parking file already holds the font in native form, so its bytes are copied as the
  // autosave through the descriptor SaveFileSafely hands over.
  const bool written = !autosave_file.empty() &&
                       SaveFileSafely(autosave_file.c_str(), [&](int fd) { return CopyInto(parking_file, fd); }) ==
                           kSaveFileOk;
  if (written && RecordAutosave()) {
    ShowIdleStatus();
    return 1;
  }
  ShowStatus(FormatString(kStringAutosaveFailed, {label}));
  return written ? 1 : 0;
}

int32_t FONT_LIST_ENTRY::Unload() {
  if (!IsLoaded() || font == nullptr || list_->IsShown(font.get())) return 0;
  const std::string& folder = list_->ParkingFolder();
  if (folder.empty()) return 0;
  // The parking file is made once with mkstemp and reused by later unloads, which write over it.
  if (parking_file.empty()) {
    std::string name = folder + "~qvXXXXXX";
    int fd = ::mkstemp(name.data());
    if (fd < 0) return 0;
    ::close(fd);
    parking_file = name;
  }
  if (SaveFontFile(parking_file.c_str(), font.get()) != kSaveFontOk) return 0;
  // What the native file cannot carry is copied into fields for Reload; parked_modified also lets
  // AutosaveTick judge an unloaded font.
  parked_file_name = font->file_name != nullptr ? font->file_name : "";
  parked_modified = font->modified;
  parked_callback_ = font->modified_callback;
  parked_mode_ = font->mode;
  parked_range_first_ = font->range_first;
  parked_range_last_ = font->range_last;
  parked_codepage_ = font->codepage_table;
  font.reset();
  // Cleared after the reset, so IsLoaded is false exactly while font is null.
  flags = uint16_t(flags & ~kLoaded);
  return 1;
}

int32_t FONT_LIST_ENTRY::Reload() {
  if (IsLoaded() || parking_file.empty()) return 0;
  FONT* read = nullptr;
  // A failed read answers 1 with the entry still unloaded; GetFont checks IsLoaded, not this
  // value.
  if (ReadFontFile(parking_file.c_str(), &read) != kReadFontOk || read == nullptr) return 1;
  // The parking file is the list's: the font keeps the name and state it had.
  StrAssign(&read->file_name, parked_file_name.empty() ? nullptr : parked_file_name.c_str());
  read->modified = parked_modified;
  read->modified_callback = parked_callback_;
  read->mode = parked_mode_;
  read->range_first = parked_range_first_;
  read->range_last = parked_range_last_;
  read->codepage_table = parked_codepage_;
  // The cells are updated only after mode, range and code page are back.
  read->UpdateCells();
  font.reset(read);
  flags |= kLoaded;
  return 1;
}

// ------------------------------------------------------------ the list

FONT_LIST::FONT_LIST() = default;

FONT_LIST::~FONT_LIST() { Clear(); }

void FONT_LIST::SetProfile(Profile* profile, std::string sectionKey) {
  profile_ = profile;
  section_ = std::move(sectionKey);
}

void FONT_LIST::SetClock(uint32_t (*tick)()) { tick_ = tick; }

// Whole seconds of the millisecond counter: a tick of 125400 gives 125.
uint32_t FONT_LIST::Now() const { return (tick_ != nullptr ? tick_() : GetTickCount()) / 1000; }

std::string FONT_LIST::AutosaveFolder() {
  std::string folder = GlobalOptions().ApplicationPathUser;
  // An empty or relative user path is joined to the working folder: "qv" in "/home/u" gives
  // "/home/u/qv/Autosave/".
  if (folder.empty() || folder[0] != '/') {
    std::error_code error;
    std::string here = std::filesystem::current_path(error).string();
    if (!here.empty() && here.back() != '/') here.push_back('/');
    folder = here + folder;
  }
  if (folder.back() != '/') folder.push_back('/');
  return folder + "Autosave/";
}

const std::string& FONT_LIST::ParkingFolder() {
  // The cached folder is reused only while it exists; a failure below leaves parking_ empty, and
  // Unload then refuses.
  if (!parking_.empty() && DirectoryExists(parking_.c_str())) return parking_;
  parking_.clear();
  char temp[4096];
  if (GetTempFolder(int32_t(sizeof temp), temp) != 0) return parking_;
  // mkdtemp replaces the six X's and makes the folder with mode 0700.
  std::string name = std::string(temp) + "quorvin-fonts-XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) return parking_;
  parking_ = name + "/";
  return parking_;
}

void FONT_LIST::Clear() {
  // Entries go last first, so none is renumbered on the way.
  while (!entries.empty()) entries.pop_back();
  entries.shrink_to_fit();
  mru.clear();
  current = -1;
  // rmdir removes only an empty folder; the entry destructors above have already unlinked their
  // parking files.
  if (!parking_.empty()) ::rmdir(parking_.c_str());
  parking_.clear();
}

void FONT_LIST::MakeRoom() {
  // Loops until fewer than kMaxLoaded are loaded, leaving room for one more.
  while (int32_t(mru.size()) >= kMaxLoaded) {
    // Fonts shown in a window stay; the oldest of the others goes.
    size_t k = mru.size();
    while (k > 0 && IsShown(entries[size_t(mru[k - 1])]->font.get())) --k;
    if (k == 0 || entries[size_t(mru[k - 1])]->Unload() == 0) return;  // stays loaded, over the limit
    mru.erase(mru.begin() + std::ptrdiff_t(k - 1));
  }
}

FONT* FONT_LIST::GetFont(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  FONT_LIST_ENTRY& entry = *entries[size_t(index)];
  // A loaded entry is answered as is; neither mru nor current changes.
  if (entry.IsLoaded()) return entry.font.get();
  // Room is made before reading, so the reloaded font does not raise the count above kMaxLoaded.
  MakeRoom();
  entry.Reload();
  if (!entry.IsLoaded()) return nullptr;
  Touch(index);
  current = index;
  return entry.font.get();
}

int32_t FONT_LIST::FindFont(const FONT* font) const {
  if (font == nullptr) return -1;
  for (int32_t i = 0; i < Count(); ++i)
    if (entries[size_t(i)]->font.get() == font) return i;
  return -1;
}

int32_t FONT_LIST::FindPath(const char* path) const {
  if (path == nullptr) return -1;
  for (int32_t i = 0; i < Count(); ++i)
    if (!entries[size_t(i)]->path.empty() && entries[size_t(i)]->path == path) return i;
  return -1;
}

int32_t FONT_LIST::GetPath(int32_t index, char* buffer, int32_t size) const {
  if (index < 0 || index >= Count() || buffer == nullptr || size <= 0) return 0;
  const std::string& path = entries[size_t(index)]->path;
  if (path.empty()) return 0;
  // A 10-byte path into size 8 copies 7 bytes and the terminator, and still answers 1.
  const size_t n = std::min(path.size(), size_t(size) - 1);
  std::memcpy(buffer, path.data(), n);
  buffer[n] = 0;
  return 1;
}

int32_t FONT_LIST::Add(FONT* font, const char* path) {
  auto entry = std::make_unique<FONT_LIST_ENTRY>(this, font, path);
  // The index is taken before push_back, so it is the new entry's position; Touch may unload older
  // entries here but never removes them.
  const int32_t index = Count();
  if (font != nullptr) Touch(index);
  current = index;
  entries.push_back(std::move(entry));
  return index;
}

void FONT_LIST::Remove(int32_t index) {
  if (index < 0 || index >= Count()) return;
  // current follows its entry down when an earlier one goes. When current itself goes, it keeps
  // its number, clamped to the new last entry, or -1 when none remain.
  if (index < current) --current;
  auto place = std::find(mru.begin(), mru.end(), index);
  if (place != mru.end()) mru.erase(place);
  // mru holds indexes, so those above the removed one shift down to keep naming the same entries.
  for (int32_t& m : mru)
    if (m > index) --m;
  entries.erase(entries.begin() + index);
  current = std::min(current, Count() - 1);
}

void FONT_LIST::SetActive(int32_t index) {
  // Nothing is sent until batch_active is 0 or more, or when the index repeats.
  if (index < 0 || batch_active < 0 || index == batch_active) return;
  SendMessage(GetMainWindow(), QVFRAME_SETSTATE, kSubCodeBindPreview, index);
  batch_active = index;
}

void FONT_LIST::Touch(int32_t index) {
  auto place = std::find(mru.begin(), mru.end(), index);
  if (place == mru.begin() && place != mru.end()) return;
  if (place != mru.end()) {
    // rotate brings the index to the front and keeps the others' order: touching 2 in [4, 7, 2]
    // gives [2, 4, 7].
    std::rotate(mru.begin(), place, place + 1);
    return;
  }
  // A new index may evict the oldest unshown font before it is placed first.
  MakeRoom();
  mru.insert(mru.begin(), index);
}

void FONT_LIST::UnloadEntry(int32_t index) {
  if (index < 0 || index >= Count()) return;
  // mru changes only when the font was really parked.
  if (entries[size_t(index)]->Unload() == 0) return;
  auto place = std::find(mru.begin(), mru.end(), index);
  if (place != mru.end()) mru.erase(place);
}

void FONT_LIST::ResetAutosave(int32_t index) {
  if (index < 0 || index >= Count()) return;
  FONT_LIST_ENTRY& entry = *entries[size_t(index)];
  // Restarting the stamp delays this entry's next autosave by a full interval.
  entry.stamp = Now();
  entry.DropAutosave();
  entry.MakeAutosaveName(entry.path.empty() ? nullptr : entry.path.c_str());
}

void FONT_LIST::AutosaveTick() {
  const OPTIONS& options = GlobalOptions();
  if (options.AutoSave == 0) return;
  const uint32_t now = Now();
  // AutoSaveTick counts minutes. A negative setting gives 0, so every modified entry is written at
  // each tick.
  const int64_t interval = std::max<int64_t>(0, int64_t(options.AutoSaveTick) * 60);
  inTick_ = true;
  tickRecorded_ = false;
  for (auto& slot : entries) {
    FONT_LIST_ENTRY& entry = *slot;
    // The age in seconds since the stamp; younger entries wait.
    if (int64_t(uint32_t(now - entry.stamp)) < interval) continue;
    if (entry.IsLoaded()) {
      if (entry.font == nullptr || entry.font->modified == 0) continue;
      entry.Autosave();
    } else {
      if (entry.parked_modified == 0) continue;
      entry.AutosaveParked();
    }
    // The stamp moves on even after a failed write, so that entry is tried again only after
    // another interval.
    entry.stamp = now;
  }
  inTick_ = false;
  // One profile save covers every value recorded during the tick; if it fails, the failure text
  // shows with an empty label.
  if (tickRecorded_ && profile_ != nullptr && !profile_->Save()) ShowStatus(FormatString(kStringAutosaveFailed, {""}));
}

std::vector<std::pair<std::string, std::string>> FONT_LIST::AutosaveCopies() {
  std::vector<std::pair<std::string, std::string>> copies;
  if (profile_ == nullptr) return copies;
  const std::string folder = AutosaveFolder();
  bool changed = false;
  for (const std::string& name : profile_->ValueNames(section_)) {
    std::string file;
    bool ours = profile_->ReadText(section_, name, file);
    if (ours) {
      const size_t slash = file.rfind('/');
      const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
      const size_t suffix = std::strlen(kAutosaveSuffix);
      // Ours only when the file lies directly in the autosave folder and its base is longer than
      // the suffix and ends with it, as in folder + "Gar003A.save.vfb".
      ours = slash != std::string::npos && file.compare(0, slash + 1, folder) == 0 &&
             base.size() > suffix && base.compare(base.size() - suffix, suffix, kAutosaveSuffix) == 0;
      struct stat info;
      // lstat does not follow links, so a link is rejected even when it points to a regular file.
      ours = ours && ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }
    if (!ours) {
      // A value that cannot be read or fails a test is deleted; the file it names is left alone.
      changed |= profile_->DeleteValue(section_, name);
      continue;
    }
    copies.emplace_back(name, file);
  }
  if (changed) profile_->Save();
  return copies;
}

AUTOSAVE_RECOVERY FONT_LIST::RecoverAutosaves(const std::function<int32_t(const char* path)>& open) {
  AUTOSAVE_RECOVERY result;
  if (profile_ == nullptr) return result;
  // Counted before AutosaveCopies deletes the values that are not ours, so dropped is the
  // difference.
  const size_t before = profile_->ValueNames(section_).size();
  const auto copies = AutosaveCopies();
  result.dropped = int32_t(before - copies.size());
  bool changed = false;
  for (const auto& [name, file] : copies) {
    // A failed open keeps both the file and its value for another try.
    if (open(file.c_str()) < 0) {
      result.failed.push_back(file);
      continue;
    }
    ::unlink(file.c_str());
    changed |= profile_->DeleteValue(section_, name);
    ++result.reopened;
  }
  if (changed) profile_->Save();
  return result;
}

void FONT_LIST::OnSaved(int32_t index) {
  if (index < 0 || index >= Count()) return;
  FONT_LIST_ENTRY& entry = *entries[size_t(index)];
  // The path follows the font's file name, so after a save under a new name the next autosave name
  // takes its prefix from the new file.
  if (entry.font != nullptr && entry.font->file_name != nullptr) entry.path = entry.font->file_name;
  ResetAutosave(index);
}
