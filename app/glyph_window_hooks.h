// The glyph and font windows' dialogs that live above them, installed at
// start-up.
#pragma once

void InstallGlyphWindowHooks();
