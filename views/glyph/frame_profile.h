// Where the glyph window keeps the state of its bars between runs: the
// section "General" of the application's key in the profile. The
// application points it at its profile at start-up; tests point it at one
// of their own. Without a profile reads give the default and writes do
// nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class Profile;

void SetGlyphWindowProfile(Profile* profile, std::string applicationKey);

int32_t GetGeneralInt(std::string_view name, int32_t defaultValue);
void WriteGeneralInt(std::string_view name, int32_t value);
