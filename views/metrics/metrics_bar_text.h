// The texts the metrics window's control bar reads: the size box's text
// and the lines of a sample file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct READ_ERROR;

// The size box's text as a point size: "Auto" in any case gives -1 (the
// automatic size); any other text its leading digits (none: 0). The frame
// limits the result.
int32_t ParseBarSizeText(std::string_view text);

// The largest sample or text file read (10,000 lines of 1,023 characters
// take 10 MB), and the reason given for a larger one.
inline constexpr size_t kTextFileMostBytes = size_t(16) << 20;
inline constexpr uint32_t kReasonTextFileTooLarge = 65249;  // "the file is larger than 16 MB"
// The longest line of a sample file.
inline constexpr size_t kSampleLineLimit = 8191;

// The sample texts of a sample file's bytes: one a line (LF or CR LF ends
// a line), empty lines skipped. A line longer than 8191 bytes is cut to
// 8191 and ends the reading: the lines before it and the cut line are
// kept, and *error (may be null) names the line and the byte where it
// begins. True when the bytes were read (always, today).
bool ReadSampleLines(std::string_view bytes, std::vector<std::string>* lines, READ_ERROR* error);

// The lines of a text file's bytes for the "Load Text" list: at most
// maxReads lines are read (empty ones count and are skipped). A line
// longer than lineLimit bytes is cut and ends the reading as above, with
// tooLong (a string-table text) as the reason.
bool ReadTextLines(std::string_view bytes, size_t lineLimit, size_t maxReads, uint32_t tooLong,
                   std::vector<std::string>* lines, READ_ERROR* error);
