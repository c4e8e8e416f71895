// The desktop's knowledge of the editor, per user under $XDG_DATA_HOME
// (else ~/.local/share): applications/quorvin.desktop, and the MIME type
// application/x-quorvin-font for *.vfb (mime/packages/quorvin.xml). Each
// file is written when it is missing, or rewritten when it differs and is
// still the program's own (its marker line, or exactly an earlier version's
// text); a file the person changed (the marker gone), a link, a FIFO or a
// device is left alone and never read or followed. Then
// update-mime-database and update-desktop-database run (when installed) on
// the folders written to. When another type already claims *.vfb in a MIME
// glob list (read only when it is a regular file of at most 16 MiB), the
// MIME package is left out.
#pragma once
#include <string>

struct DESKTOP_REGISTRATION {
  bool desktopWritten = false;   // quorvin.desktop was (re)written
  bool mimeWritten = false;      // the MIME package was (re)written
  bool mimeLeftAlone = false;    // another type claims *.vfb
};

// The desktop file's text for the executable (an absolute path), marker
// line first.
std::string DesktopFileText(const std::string& executable);
// The MIME package's text, marker line after the XML declaration.
std::string MimePackageText();
// The type another package gives *.vfb in the MIME databases of the data
// folders (the user's first, then $XDG_DATA_DIRS); empty when none or ours.
std::string ForeignVfbType(const std::string& userDataHome);

DESKTOP_REGISTRATION RegisterFontFileTypes(const std::string& executable);
