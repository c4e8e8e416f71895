// Generated fonts made usable by other programs, and fonts installed for a
// moment to test them.
//
// Installing copies a TrueType or OpenType file into the user's font folder
// (platform/gdi/app_fonts.h), adds it to this process's fonts and rescans
// the folder for the programs started later. A font of the same family and
// style that the system already lists is not installed over: the message
// names the file that holds it. The files installed this way are listed in
// the profile ("InstalledFonts"), and only those are ever removed or
// replaced: uninstalling a file of the folder that is not on the list
// changes nothing.
//
// A test font is added to this process only, never copied into the font
// folder. While it is, the profile's "TTFiles" section names its file, so
// that a run that ends during the test has the file deleted at the next
// start (CleanLeftTestFonts).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CWnd;
class FONT;
class Profile;

// The application installs its profile and its key below the profile's
// root at start-up; null removes it. Without a profile nothing is recorded
// and nothing can be uninstalled.
void SetFontInstallProfile(Profile* profile, std::string applicationKey);

// The face name a TrueType or OpenType font is known by in messages: the
// full name, else the menu name, else the family name, else "Untitled"; at
// most 31 characters.
std::string InstallFaceName(const FONT& font);

// Installs the generated file at `path` for the user. Only TrueType and
// OpenType files (format codes 3 and 6) are installed. Answers 0 when the
// font was installed; -1 when it was refused (another format, a file no
// font reader takes, a font of its family and style already listed, a file
// of the same name in the font folder that was not installed here: each
// refusal of an existing font says so to the user); a positive errno when
// the copy failed (the folder keeps what it held).
int32_t InstallFonts(const FONT& font, const std::string& path, CWnd* parent);

// Removes a file this program installed (its path in the font folder):
// 0 done, -1 when the file is not one of ours (nothing is touched).
int32_t UninstallFont(const std::string& installedPath);

// The files this program installed and has not removed.
std::vector<std::string> InstalledByUs();

// ---- Test fonts ----
// Adds the file to this process's fonts under the face name and records it
// in "TTFiles" (the profile is written at once). False, with nothing
// recorded, when fontconfig does not take the file.
bool AddTestFont(const std::string& faceName, const std::string& path);
// Takes the test font out of this process, deletes its file and its
// "TTFiles" value.
void RemoveTestFont(const std::string& faceName);
// Removes every test font still added (at exit).
void RemoveAllTestFonts();
// At start: deletes the files a run that ended during a test left, as
// "TTFiles" names them, and empties the section. Only a file of the form
// "qvsXXXX.ttf" or "qvsXXXX.otf" (four hexadecimal digits) directly inside
// `folder` is deleted: the profile is outside data. Answers how many files
// went.
int32_t CleanLeftTestFonts(const std::string& folder);
// The test font's file name in a folder: "qvs" and the four upper-case
// hexadecimal digits of the number's low 16 bits, with the extension.
std::string TestFontPath(const std::string& folder, uint32_t number, const char* extension);
// The test font's face name: "QVSFNT" and the same four digits.
std::string TestFontFaceName(uint32_t number);
