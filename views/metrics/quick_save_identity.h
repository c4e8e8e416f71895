// The identity file written beside a quick save: the identity of the font
// whose metrics the quick save holds, read back before Quick Open applies
// them. Outside data: read with a size limit, refused with a READ_ERROR.
#pragma once
#include <string>
#include <string_view>

struct READ_ERROR;

// The identity an identity file's bytes hold: "file:" or "font:" and the
// rest, without a zero byte. False, *identity as it was,
// with *error (may be null) saying why and at which byte.
bool ParseQuickSaveIdentity(std::string_view bytes, std::string* identity, READ_ERROR* error);
// The same for the file (at most 8 KB); kReadErrorCannotOpen when there
// is none.
bool ReadQuickSaveIdentity(const std::string& path, std::string* identity, READ_ERROR* error);
