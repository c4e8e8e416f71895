// The texts the metrics window's control bar reads: the size box's text
// and the lines of a sample file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The size box's text as a point size: "Auto" in any case gives -1 (the
// automatic size); any other text its leading digits (none: 0). The frame
// limits the result.
int32_t ParseBarSizeText(std::string_view text);

// The sample texts of a sample file's bytes: one a line (LF or CR LF ends
// a line), empty lines skipped. A line longer than 8191 bytes is kept cut
// to its first 8191 and ends the reading.
std::vector<std::string> ReadSampleLines(std::string_view bytes);

// The lines of a text file's bytes for the "Load Text" list: at most
// maxReads lines are read (empty ones count and are skipped); a line
// longer than lineLimit bytes is kept cut and ends the reading, and
// *cutLine (may be null) gets its line number (1-based; 0 when none).
std::vector<std::string> ReadTextLines(std::string_view bytes, size_t lineLimit, size_t maxReads, int32_t* cutLine);
