// The string table: every user-facing text of the program by number. The
// texts live in resources/strings.txt and are compiled into the program.
// Texts are Windows-1252 bytes, like every model string.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// The text of an id; an empty view when the table has no such id.
std::string_view GetStringText(uint32_t id);
bool HasString(uint32_t id);

// As the Windows call: copies at most size - 1 bytes of the text and a
// terminator into the buffer and answers the number of bytes copied (0 when
// the id is missing, in which case the buffer holds an empty text).
int32_t LoadString(uint32_t id, char* buffer, int32_t size);

// The text with each "%s" replaced, in order, by the given arguments (a
// missing argument gives an empty text; "%%" gives "%").
std::string FormatString(uint32_t id, std::initializer_list<std::string_view> args);
