// The application profile: the program's settings store in place of the
// system registry. A tree of keys under the root key of the company word
// "Quorvin"; every key holds named values of four kinds (32-bit number,
// text, binary, 64-bit number) and sub-keys. Key and value names compare
// without regard to ASCII case, as registry names do, and keep the case they
// were first written with.
//
// The whole tree lives in one file in the user's configuration folder
// ($XDG_CONFIG_HOME/Quorvin/, else ~/.config/Quorvin/). It is read once at
// start (Load) and written as a whole by Save: into a temporary file in the
// same folder, flushed to disk, then renamed over the old file, so that a
// crash in the middle of a write leaves either the old or the new file.
// A file that cannot be read as a profile is set aside under a new name and
// the program starts with an empty profile (every setting at its default).
//
// Key paths name a key below the root, components separated by '\'
// ("Werkal 5\\Options"); the empty path is the root itself.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class ProfileKind : uint8_t { Dword, Text, Binary, Qword };

struct ProfileValue {
  ProfileKind kind = ProfileKind::Dword;
  uint64_t number = 0;  // Dword (low 32 bits) and Qword
  std::string bytes;    // Text and Binary
};

class Profile {
 public:
  // The outcome of Load.
  enum class LoadStatus {
    Loaded,   // the file was read
    Missing,  // no file yet: an empty profile
    Damaged,  // the file was set aside (see SetAsidePath) and the profile is empty
    Unreadable,  // the file exists but could not be opened or set aside: empty profile, file untouched
  };

  // The profile file in the given folder (created on the first Save when
  // missing). Tests point it at a temporary folder.
  explicit Profile(std::string folder);
  ~Profile();

  // The user's profile folder: $XDG_CONFIG_HOME/Quorvin/ when that variable
  // holds an absolute path, else $HOME/.config/Quorvin/. Ends in '/'.
  static std::string DefaultFolder();
  static constexpr const char* kFileName = "profile";
  static constexpr const char* kRootName = "Quorvin";

  const std::string& Folder() const { return folder_; }
  std::string FilePath() const;

  // Replaces the tree with the file's contents.
  LoadStatus Load();
  // After a Damaged load: the new name of the damaged file. After any load:
  // a one-line description of what went wrong, empty when nothing did.
  const std::string& SetAsidePath() const { return setAside_; }
  const std::string& LoadError() const { return loadError_; }

  // Writes the whole tree atomically. False when the folder or the file
  // cannot be written; the old file is then unchanged.
  bool Save();
  // Whether anything changed since the last Load or Save.
  bool IsModified() const { return modified_; }

  // Reading: false (and the output untouched) when the key or value is
  // missing or the value is of another kind.
  bool ReadDword(std::string_view key, std::string_view name, uint32_t& value) const;
  bool ReadQword(std::string_view key, std::string_view name, uint64_t& value) const;
  bool ReadText(std::string_view key, std::string_view name, std::string& value) const;
  bool ReadBinary(std::string_view key, std::string_view name, std::string& value) const;
  const ProfileValue* Find(std::string_view key, std::string_view name) const;

  // Writing creates the key path as needed and replaces a value of any kind.
  void WriteDword(std::string_view key, std::string_view name, uint32_t value);
  void WriteQword(std::string_view key, std::string_view name, uint64_t value);
  void WriteText(std::string_view key, std::string_view name, std::string_view value);
  void WriteBinary(std::string_view key, std::string_view name, std::string_view bytes);

  // Deleting: true when something was removed.
  bool DeleteValue(std::string_view key, std::string_view name);
  bool DeleteKey(std::string_view key);  // with all its values and sub-keys; never the root

  // Enumerating, in name order (ASCII case ignored).
  std::vector<std::string> ValueNames(std::string_view key) const;
  std::vector<std::string> SubKeyNames(std::string_view key) const;
  bool KeyExists(std::string_view key) const;

  // The file's text for the tree, and the tree from a file's text (the
  // reader treats the text as hostile: any fault rejects the whole text and
  // leaves the tree as it was, with a description in error).
  std::string Serialize() const;
  bool Parse(std::string_view text, std::string* error = nullptr);

  // Upper bounds the reader enforces.
  static constexpr size_t kMaxFileSize = size_t(64) << 20;
  static constexpr size_t kMaxNameLength = 16383;
  static constexpr size_t kMaxDepth = 64;

 private:
  struct Key;
  Key* FindKey(std::string_view path) const;
  Key& MakeKey(std::string_view path);
  void SetValue(std::string_view key, std::string_view name, ProfileValue value);

  std::string folder_;
  std::unique_ptr<Key> root_;
  std::string setAside_;
  std::string loadError_;
  bool modified_ = false;
};

namespace profile_testing {
// Tests that simulate a crash in the middle of a write set this (in a child
// process): Save then ends the process after writing that many bytes of its
// temporary file.
extern size_t crashAfterBytes;
}  // namespace profile_testing
