// Reading the application's small text data files: the whole file is read
// (bounded in size) and split into lines, each cut to the reader's limit.
// Problems are reported as "<file>:<line>: <message>" so that a damaged data
// file names itself while the other files still load.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// No data file of ours comes near this; a larger one is refused.
inline constexpr size_t DATA_FILE_MAX_BYTES = 16u << 20;

struct DATA_LINES {
  std::string file;                // the path, for messages
  std::vector<std::string> lines;  // line ends removed; empty lines kept
};

// Splits bytes into lines at LF, CR LF or CR; each line is cut to maxLine
// characters (a warning names the line). Bytes of value 0 end nothing and are
// kept as they are.
void SplitDataLines(const uint8_t* bytes, size_t size, size_t maxLine, DATA_LINES& out,
                    std::vector<std::string>* warnings);
// Reads a file and splits it. False (with a warning) when it cannot be read
// or is larger than DATA_FILE_MAX_BYTES.
bool ReadDataLines(const char* path, size_t maxLine, DATA_LINES& out,
                   std::vector<std::string>* warnings);
// Adds "<file>:<line>: <message>" (line 0: "<file>: <message>").
void DataWarning(std::vector<std::string>* warnings, const std::string& file, int32_t line,
                 const std::string& message);
// Reads an integer in C notation after optional white space ("%i": sign,
// "0x" hexadecimal, "0" octal, decimal). False when there is none. Values
// outside the 64-bit range saturate. *end is set after the number.
bool ParseDataInt(const char* text, const char** end, int64_t* value);
// Whether text begins with prefix, comparing ASCII letters without case.
bool StartsWithNoCase(const char* text, const char* prefix);
