// Reading a whole outside file into memory, up to a size the reader sets.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct READ_ERROR;

// The whole file into out; 0 when read. 1 with error set (and out empty)
// when it cannot be opened (not a regular file included) or read, or when
// it holds more than `cap` bytes: bad data at the cap's byte with the
// reason `tooLarge`.
int32_t ReadCappedFile(const char* path, std::string& out, size_t cap, uint32_t tooLarge, READ_ERROR* error);
