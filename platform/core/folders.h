// Where the program finds its data files on this system. Both answers end
// in '/'.
#pragma once
#include <string>

// The program's own data folder: data/ of the source tree when the running
// program lies inside the build tree it was built in, else share/quorvin/
// under the install prefix.
std::string ProgramDataFolder();

// The user's data folder: $XDG_DATA_HOME/quorvin/ when that variable holds an
// absolute path, else $HOME/.local/share/quorvin/.
std::string UserDataFolder();

// The decision behind ProgramDataFolder, for an executable path: whether it
// lies inside the build tree (the path is compared after resolving links).
bool IsInBuildTree(const std::string& executablePath);
