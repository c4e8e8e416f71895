// What the options record needs of the application profile: reading and
// writing named values of the section "Options". The application object
// implements it (it may redirect the values to and from an options file);
// the model only declares it, so that it never depends on the application.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class OptionsProfile {
 public:
  virtual ~OptionsProfile() = default;
  // The 32-bit value of the key, or the default when the key is missing or
  // holds no number.
  virtual int32_t GetOptionInt(std::string_view key, int32_t defaultValue) = 0;
  // The text of the key, or the default when the key is missing or holds no
  // text.
  virtual std::string GetOptionString(std::string_view key, std::string_view defaultValue) = 0;
  // Writing; true on success.
  virtual bool WriteOptionInt(std::string_view key, int32_t value) = 0;
  virtual bool WriteOptionString(std::string_view key, std::string_view value) = 0;
  // Called once after a save wrote every option, so that the profile can make
  // the values durable in one step.
  virtual void OptionsWritten() {}
};

// The profile the options record reads and writes when no other is named;
// the application installs its own at start-up. Null until then.
void SetOptionsProfile(OptionsProfile* profile);
OptionsProfile* GetOptionsProfile();
