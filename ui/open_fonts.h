// The open fonts as the dialogs that choose one see them, asked of the main
// window: by index, by the name a list shows, and a list box of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CListBox;
class FONT;

// The open font at the index, or none (no main window, no such font).
FONT* OpenFontAt(int32_t index);
// The font's name, else its full name, else its family name, else
// "<problem with this font>".
std::string FontListName(const FONT* font);
// How many fonts are open, and the current one's index (-1 none).
int32_t OpenFontCount();
int32_t CurrentFontIndex();
// Adds every open font but `except` (and but those `accept`, when given,
// refuses) to the list, each row's data its index.
void ListOpenFonts(CListBox* list, const FONT* except, const std::function<bool(const FONT&)>& accept = {});
