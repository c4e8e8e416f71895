// The glyph window's dialogs that live above it, installed at start-up.
#pragma once

void InstallGlyphWindowHooks();
