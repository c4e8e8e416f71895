// The file dialog of the kerning and metrics assistance dialogs' class
// files: it starts in the folder last used under its key and remembers the
// chosen file's folder there.
#pragma once

#include <string>

#include "platform/host/wnd.h"

// Asks for a class file to read (open) or to write (with an overwrite
// question); the chosen path, empty when the user cancels.
std::string AskClassFilePath(CWnd* owner, bool open, const char* extension, UINT filterText, const char* folderKey);
