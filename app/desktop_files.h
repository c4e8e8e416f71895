// The desktop's knowledge of the editor, per user under $XDG_DATA_HOME
// (else ~/.local/share): applications/quorvin.desktop, and the MIME type
// application/x-quorvin-font for *.vfb (mime/packages/quorvin.xml). Files
// are rewritten only when they differ; then update-mime-database and
// update-desktop-database run (when installed) on those folders. When
// another type already claims *.vfb, the MIME package is left out.
#pragma once
#include <string>

struct DESKTOP_REGISTRATION {
  bool desktopWritten = false;   // quorvin.desktop was (re)written
  bool mimeWritten = false;      // the MIME package was (re)written
  bool mimeLeftAlone = false;    // another type claims *.vfb
};

// The desktop file's text for the executable (an absolute path).
std::string DesktopFileText(const std::string& executable);
// The MIME package's text.
std::string MimePackageText();
// The type another package gives *.vfb in the MIME databases of the data
// folders (the user's first, then $XDG_DATA_DIRS); empty when none or ours.
std::string ForeignVfbType(const std::string& userDataHome);

DESKTOP_REGISTRATION RegisterFontFileTypes(const std::string& executable);
