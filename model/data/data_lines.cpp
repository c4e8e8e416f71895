/*
 * Reads a data file whole, splits it into lines and provides the number and prefix helpers that
 * the data readers share. ReadDataLines puts the file's name into the DATA_LINES first, bounds and
 * reads the bytes, then hands them to SplitDataLines. Every problem goes through DataWarning, so a
 * caller that passes no warning list gets no messages.
 */
#include "model/data/data_lines.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void DataWarning(std::vector<std::string>* warnings, const std::string& file, int32_t line,
                 const std::string& message) {
  if (!warnings) return;
  std::string text = file;
  if (line > 0) text += ":" + std::to_string(line);
  warnings->push_back(text + ": " + message);
}

void SplitDataLines(const uint8_t* bytes, size_t size, size_t maxLine, DATA_LINES& out,
                    std::vector<std::string>* warnings) {
  out.lines.clear();
  size_t i = 0;
  while (i < size) {
    size_t start = i;
    while (i < size && bytes[i] != '\n' && bytes[i] != '\r') ++i;
    size_t length = i - start;
    if (length > maxLine) {
      // The number is the 1-based line about to be added, since out.lines does not hold it yet.
      DataWarning(warnings, out.file, int32_t(out.lines.size() + 1),
                  "line longer than " + std::to_string(maxLine) + " characters, cut");
      length = maxLine;
    }
    out.lines.emplace_back(reinterpret_cast<const char*>(bytes) + start, length);
    // A CR takes one following LF with it, so "a\r\nb" gives "a","b" while "a\r\rb" gives
    // "a","","b"; a line end at the very end of the bytes adds no empty last line.
    if (i < size && bytes[i] == '\r') {
      ++i;
      if (i < size && bytes[i] == '\n') ++i;
    } else if (i < size) {
      ++i;
    }
  }
}

bool ReadDataLines(const char* path, size_t maxLine, DATA_LINES& out,
                   std::vector<std::string>* warnings) {
  out.file = path ? path : "";
  out.lines.clear();
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) {
    DataWarning(warnings, out.file, 0, "cannot be opened");
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  bool tooLarge = false;
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    // Checked before appending, so a file of exactly DATA_FILE_MAX_BYTES is still read; on refusal
    // the bytes gathered so far are dropped.
    if (bytes.size() + n > DATA_FILE_MAX_BYTES) {
      tooLarge = true;
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  // fread returns 0 both at end of file and on error, so the error flag is read after the loop.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (tooLarge || failed) {
    DataWarning(warnings, out.file, 0, tooLarge ? "file too large" : "read error");
    return false;
  }
  SplitDataLines(bytes.data(), bytes.size(), maxLine, out, warnings);
  return true;
}

bool ParseDataInt(const char* text, const char** end, int64_t* value) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f') ++p;
  const char* q = p;
  if (*q == '+' || *q == '-') ++q;
  // strtoll alone would give 0 for text with no digits, which this test turns into false; because
  // only blank, tab, vertical tab and form feed were skipped, a leading line end also fails here.
  if (*q < '0' || *q > '9') {
    if (end) *end = text;
    return false;
  }
  char* stop = nullptr;
  errno = 0;
  long long v = std::strtoll(p, &stop, 0);
  if (end) *end = stop;
  *value = v;
  return true;
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    unsigned char a = static_cast<unsigned char>(*text), b = static_cast<unsigned char>(*prefix);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
    // A text shorter than prefix reaches its terminating 0, which equals no character of prefix,
    // so the result is false.
    if (a != b) return false;
  }
  return true;
}
