// The application object's side of the profile: the one profile store of
// the program, its sections under the application's key, and the six
// accessors through which every "Options" value passes. Normally they go
// straight to the profile. While an options export is open they write lines
// of a registry-editor text file instead; while an imported options file is
// loaded, reads of numbers and texts take their values from it. The Options
// dialog drives both (export: BeginOptionsExport, OPTIONS::Save,
// EndOptionsExport; import: ImportOptionsFile, OPTIONS::Load,
// ClearImportedOptions).
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/options/options_profile.h"
#include "platform/core/profile.h"

class AppProfile : public OptionsProfile {
 public:
  // The profile file in the given folder (Profile::DefaultFolder() for the
  // user's own; tests pass a temporary folder).
  explicit AppProfile(std::string folder);
  ~AppProfile() override;

  // The application's key below the company key, and its sections.
  static constexpr const char* kApplicationKey = "Werkal 5";
  static constexpr const char* kOptionsSection = "Options";

  // Start-up: reads the profile file. A damaged file is set aside and the
  // program goes on with defaults; StartupMessage then tells the user so
  // (empty when there is nothing to say).
  Profile::LoadStatus Load();
  const std::string& StartupMessage() const { return startupMessage_; }
  // Writes the profile file when anything changed. False when it cannot.
  bool Flush();
  Profile& Store() { return profile_; }

  // Values of any section of the application's key.
  int32_t GetProfileInt(std::string_view section, std::string_view entry, int32_t defaultValue) const;
  std::string GetProfileString(std::string_view section, std::string_view entry,
                               std::string_view defaultValue) const;
  bool WriteProfileInt(std::string_view section, std::string_view entry, int32_t value);
  bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);
  bool DeleteProfileValue(std::string_view section, std::string_view entry);

  // The "Options" accessors.
  int32_t GetOptionInt(std::string_view key, int32_t defaultValue) override;
  std::string GetOptionString(std::string_view key, std::string_view defaultValue) override;
  // Reads the binary value of the key from the profile (never from an
  // imported file): copies at most size bytes, sets size to the bytes copied
  // and answers true; false (first byte 0, size 0) when missing. While an
  // export is open: true, nothing touched.
  bool GetOptionBinary(std::string_view key, uint8_t* buffer, uint32_t& size);
  bool WriteOptionInt(std::string_view key, int32_t value) override;
  bool WriteOptionString(std::string_view key, std::string_view value) override;
  bool WriteOptionBinary(std::string_view key, const uint8_t* bytes, uint32_t length);
  void OptionsWritten() override;

  // Export: starts the file's text with its three header lines; false when
  // the file's folder does not exist. The option writes that follow add
  // lines, except for the keys an options file may not set (the paths of
  // programs, templates, signing files and data folders), which stay on
  // this machine. EndOptionsExport then writes the file safely (a temporary file
  // beside it, synced, then renamed): false, with ExportError naming the
  // reason, when that fails, and then the file is as it was (an earlier file
  // of that name stays, no partial file is left). AbortOptionsExport drops
  // the text without writing.
  bool BeginOptionsExport(const std::string& path);
  bool EndOptionsExport();
  void AbortOptionsExport();
  bool IsExporting() const { return exporting_; }
  const std::string& ExportError() const { return exportError_; }

  // Import: reads the file into the import table; true when it holds at
  // least one usable value. Values of the keys that an options file may not
  // set (OPTIONS::IsKeptOnImport) are left out of the table and listed in
  // SkippedImportKeys, with a message for the user in SkippedImportMessage.
  bool ImportOptionsFile(const std::string& path);
  // The same from the file's bytes (the file reader, also for fuzzing).
  bool ImportOptionsText(std::string_view text);
  void ClearImportedOptions();
  bool IsImporting() const { return !imported_.empty(); }
  const std::vector<std::string>& SkippedImportKeys() const { return skipped_; }
  std::string SkippedImportMessage() const;

  static constexpr size_t kMaxImportFileSize = size_t(16) << 20;

 private:
  struct Entry {
    enum Kind : uint8_t { Number, String, Binary } kind;
    std::string name;
    uint32_t number = 0;
    std::string text;
  };
  const Entry* FindImported(std::string_view name) const;
  std::string OptionsKey() const;
  std::string SectionKey(std::string_view section) const;
  bool WriteExportLine(const std::string& line);

  Profile profile_;
  std::string startupMessage_;
  bool exporting_ = false;
  std::string exportPath_;
  std::string exportText_;
  std::string exportError_;
  std::vector<Entry> imported_;  // sorted by name, bytewise
  std::vector<std::string> skipped_;
};
