// The system clipboard. The program's own formats are registered by name
// (RegisterClipboardFormat answers the same number for the same name for
// the whole run) and travel as mime types of their own,
// "application/x-quorvin-" followed by the name in lower case with spaces
// as '-'. Each such block is carried as a 4-byte little-endian length and
// then exactly that many bytes: a block whose length does not match what
// arrived (from another process, say) is refused, never read short or long.
// Text is Windows-1252 bytes here and Unicode on the desktop; bitmaps are
// 32-bit DIB sections here and images on the desktop.
//
// As on the desktop of the program's origin: open the clipboard for a
// window, empty it (that window becomes its owner), set one or more
// formats, close it (only then does the desktop see the new data). The
// owner gets WM_DESTROYCLIPBOARD when another window or program takes the
// clipboard over.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT WM_DESTROYCLIPBOARD = 0x0307;

// The largest block the clipboard takes or hands out.
constexpr size_t kMaxClipboardBlock = size_t(256) << 20;

// 0xC000 and up for a name (the same name, the same number); 0 for an
// empty name.
UINT RegisterClipboardFormat(const char* name);
// The registered name, or empty.
std::string GetClipboardFormatName(UINT format);
// The mime type a format travels as (empty for an unknown format).
std::string ClipboardMimeType(UINT format);

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Drops every format and makes the window that opened the clipboard its
// owner (the previous owner, if another window, gets WM_DESTROYCLIPBOARD).
BOOL EmptyClipboard();
HWND GetClipboardOwner();

// While the clipboard is open. A registered format takes the exact bytes;
// CF_TEXT takes Windows-1252 bytes; SetClipboardBitmap a 32-bit bitmap.
BOOL SetClipboardData(UINT format, const void* data, size_t size);
BOOL SetClipboardText(std::string_view cp1252);
BOOL SetClipboardBitmap(HBITMAP bitmap);

// Whether the clipboard holds the format in a form that can be read (for a
// registered format: a block whose length is right). CF_TEXT and
// CF_UNICODETEXT stand for any text; CF_BITMAP and CF_DIB for any image.
BOOL IsClipboardFormatAvailable(UINT format);
// The exact bytes of a registered format; false (and `out` untouched) when
// it is missing or its length lies.
BOOL GetClipboardData(UINT format, std::vector<uint8_t>& out);
// The text in Windows-1252 (characters it lacks become '?').
BOOL GetClipboardText(std::string& out);
// A new 32-bit DIB section with the image, or null.
HBITMAP GetClipboardBitmap();

// The host's framing of one block, shared with drag and drop: the length
// prefix and the exact check.
std::string FrameClipboardBlock(const void* data, size_t size);
bool UnframeClipboardBlock(const std::string& framed, std::vector<uint8_t>& out);
