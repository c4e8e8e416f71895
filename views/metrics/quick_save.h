// Quick Save and Quick Open of a font's metrics and kerning: one file per
// font in the "autosave" folder of the user's shared folder, named by the
// font's identity (an AFM file for a font of one master, the program's
// multiple-master metrics file otherwise) with the identity written beside
// it, so that Quick Open only ever brings back the same font's metrics.
#pragma once
#include <cstdint>
#include <string>

class FONT;

// The font's identity: its file's path, or, for a font never saved, its
// full name and its place in memory (good for this run only).
std::string QuickSaveIdentity(const FONT& font);
// The quick-save file of the font in the shared folder.
std::string QuickSavePath(const std::string& sharedFolder, const FONT& font);

// Writes the font's metrics at the master (one-master fonts) or all of
// them; false with a message naming the file and why when it could not
// be written (the previous quick save then stays as it was).
bool QuickSaveMetrics(FONT& font, const std::string& sharedFolder, int32_t master, std::string* error);
// Applies the quick-saved metrics to the master as one undo step of the
// font; false, the font unchanged, with a message when there is no quick
// save of this font or it cannot be read (a damaged quick save is left as
// it was). keepCurrent: the metrics the
// font had before become the quick save, so that a second Quick Open
// brings them back.
bool QuickOpenMetrics(FONT& font, const std::string& sharedFolder, int32_t master, bool keepCurrent,
                      std::string* error);

// How long ago a quick save was, for the confirmation: "2 hours and 30
// minutes", "40 seconds".
std::string QuickSaveAgeText(int64_t seconds);
