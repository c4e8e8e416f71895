/*
 * Gathers the places a font search can look: the shell's documents and desktop folders, PATH, the
 * font folders and the device-backed mounts read from /proc/self/mounts. MakeFolderEntries turns
 * these into a flat, ordered list in which each level-1 group row carries the ';'-joined folders
 * of the level-2 rows after it. CFolderComboBox adds the list once and keeps it in entries_. Each
 * row's item data is its index there, so Entry and GetSelectedPaths can map a row back to its
 * folders.
 */
#include "ui/folder_combo.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/string_table.h"
#include "platform/gdi/app_fonts.h"
#include "platform/host/shell.h"

namespace {

constexpr uint32_t kTextDocumentFolders = 102;
constexpr uint32_t kTextMyDocuments = 103;
constexpr uint32_t kTextMyFavorites = 104;
constexpr uint32_t kTextSystemPath = 105;
constexpr uint32_t kTextDesktop = 106;
constexpr uint32_t kTextFonts = 108;
constexpr uint32_t kTextMyComputer = 110;
constexpr uint32_t kTextSystemFolders = 112;
constexpr uint32_t kTextLocalDrives = 113;
constexpr uint32_t kTextBrowse = 56791;

std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

// Adds "; folder" to a collector, the first without its separator.
void Collect(std::string& collector, const std::string& paths) {
  if (paths.empty()) return;
  // Joins with ';': "/a" followed by "/b" gives "/a;/b".
  if (!collector.empty()) collector += ';';
  collector += paths;
}

// Mount points are written with octal escapes for blanks and the like.
std::string Unescaped(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      // Reads three octal digits: "\040" becomes 0*64 + 4*8 + 0 = 32, a blank.
      out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

}  // namespace

FOLDER_SOURCES SystemFolderSources() {
  FOLDER_SOURCES s;
  s.documents = GetShellFolder(ShellFolder::Documents);
  s.desktop = GetShellFolder(ShellFolder::Desktop);
  if (const char* path = std::getenv("PATH")) {
    s.hasPath = true;
    s.path = path;
  }
  s.fontFolders = FontFolders();
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  std::set<std::string> seen;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string device, point, type;
    // Lines whose device is not a path, such as pseudo file systems, are skipped.
    if (!(fields >> device >> point >> type) || device.empty() || device[0] != '/') continue;
    point = Unescaped(point);
    if (point.empty() || point.back() != '/') point += '/';
    // The first line for a mount point wins; later mounts on the same point are dropped.
    if (!seen.insert(point).second) continue;
    FOLDER_DRIVE drive{point, 4};
    // Network types take picture 7, optical types 6, and mounts under /media/ or /run/media/ 5;
    // the rest stay fixed at 4.
    if (type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3") drive.type = 7;
    else if (type == "iso9660" || type == "udf") drive.type = 6;
    else if (point.rfind("/media/", 0) == 0 || point.rfind("/run/media/", 0) == 0) drive.type = 5;
    s.drives.push_back(drive);
  }
  return s;
}

std::vector<FOLDER_ENTRY> MakeFolderEntries(const FOLDER_SOURCES& sources) {
  std::vector<FOLDER_ENTRY> out;
  // Each group stands for its entries' folders, filled in once they are made.
  auto group = [&](uint32_t text, int32_t image) {
    // The group row is pushed with empty folders and its index is returned, so the folders
    // collected from its entries can be written into it afterwards.
    out.push_back({Text(text), image, 1, {}});
    return out.size() - 1;
  };
  size_t at = group(kTextDocumentFolders, 1);
  std::string collector;
  // SystemFolderSources never sets favorites, so with those sources only My Documents can appear
  // here.
  for (auto [text, folder] : {std::pair{kTextMyDocuments, sources.documents}, {kTextMyFavorites, sources.favorites}}) {
    if (folder.empty()) continue;
    out.push_back({Text(text), 2, 2, folder});
    Collect(collector, folder);
  }
  out[at].paths = collector;

  at = group(kTextSystemFolders, 3);
  collector.clear();
  if (sources.hasPath) {
    std::string paths = sources.path;
    // PATH's ':' becomes the entries' ';': "/usr/bin:/bin" becomes "/usr/bin;/bin".
    for (char& c : paths) c = c == ':' ? ';' : c;
    out.push_back({Text(kTextSystemPath), 4, 2, paths});
    Collect(collector, paths);
  }
  if (!sources.desktop.empty()) {
    out.push_back({Text(kTextDesktop), 0, 2, sources.desktop});
    Collect(collector, sources.desktop);
  }
  std::string fonts;
  for (const std::string& folder : sources.fontFolders) Collect(fonts, folder);
  if (!fonts.empty()) {
    out.push_back({Text(kTextFonts), 4, 2, fonts});
    Collect(collector, fonts);
  }
  out[at].paths = collector;

  at = group(kTextMyComputer, 6);
  out.push_back({Text(kTextLocalDrives), 4, 2, {}});
  const size_t local = out.size() - 1;
  collector.clear();
  std::string fixed;
  for (const FOLDER_DRIVE& drive : sources.drives) {
    out.push_back({drive.root, drive.type, 2, drive.root});
    Collect(collector, drive.root);
    // Local Hard Drives collects only type-4 drives, while the My Computer group takes every
    // drive.
    if (drive.type == 4) Collect(fixed, drive.root);
  }
  out[at].paths = collector;
  out[local].paths = fixed;

  out.push_back({Text(kTextBrowse), 9, 1, {}});
  return out;
}

void CFolderComboBox::Fill(const FOLDER_SOURCES& sources) {
  if (filled_) return;
  for (FOLDER_ENTRY& entry : MakeFolderEntries(sources)) {
    const int32_t row = AddString(entry.text.c_str());
    // Item data holds the index in entries_, not the row, so a skipped entry leaves the mapping of
    // the others intact.
    if (row < 0) continue;  // no room: the entry is skipped
    entries_.push_back(std::move(entry));
    SetItemData(row, uintptr_t(entries_.size() - 1));
  }
  if (!entries_.empty() && entries_.back().level == 1 && entries_.back().paths.empty())
    browseIndex = GetCount() - 1;
  filled_ = true;
  SetCurSel(0);
}

const FOLDER_ENTRY* CFolderComboBox::Entry(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  const uintptr_t data = GetItemData(index);
  // A row whose item data is out of entries_' range yields null.
  return data < entries_.size() ? &entries_[data] : nullptr;
}

std::string CFolderComboBox::GetSelectedPaths() const {
  const FOLDER_ENTRY* entry = Entry(GetCurSel());
  return entry ? entry->paths : std::string();
}
