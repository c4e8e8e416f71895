// Drag and drop. Files dragged in from the desktop reach a window that
// accepts them as WM_DROPFILES with a drop handle to ask for the names and
// the point. The program's own data (a registered clipboard format's bytes)
// is dragged between its own windows: the drag carries the bytes, framed
// as on the clipboard, and this process's origin token; a drop target
// takes only drags that carry this process's token and a block whose
// length is right, so nothing another process offers is ever taken for
// the program's own data, and no pointer ever travels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/wnd.h"

class QMimeData;

struct HDROP__;
using HDROP = HDROP__*;

// Files -------------------------------------------------------------------------
void DragAcceptFiles(HWND window, BOOL accept);
// index 0xFFFFFFFF: the number of files. Otherwise copies the index's path
// (UTF-8, terminated, cut to size) and answers its length without the
// terminator; a null buffer asks only for the length. 0 for a bad index.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
// The drop point in the window's client coordinates; answers whether it
// fell in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
// Frees the drop handle (the WM_DROPFILES handler calls it).
void DragFinish(HDROP drop);
// The number of drop handles not yet finished.
int32_t PendingDropCount();

// The program's own drags ---------------------------------------------------------
constexpr uint32_t DROPEFFECT_NONE = 0;
constexpr uint32_t DROPEFFECT_COPY = 1;
constexpr uint32_t DROPEFFECT_MOVE = 2;

// What a drop target receives: the registered message "QV Internal Drop"
// (RegisterWindowMessage) with wparam the format and lparam this record,
// valid during the call. The answer is the effect taken (DROPEFFECT_NONE:
// refused).
struct INTERNAL_DROP {
  UINT format = 0;
  std::vector<uint8_t> bytes;
  POINT point{0, 0};         // client coordinates of the target
  uint32_t allowed = 0;      // effects the source allows
  HWND source = nullptr;     // the window the drag began in (this process only)
};
UINT InternalDropMessage();

// Makes the window take the program's drags of these formats.
void RegisterDropTarget(HWND window, const std::vector<UINT>& formats);
void RevokeDropTarget(HWND window);

// Starts a drag of the format's bytes from the window; answers the effect
// the target took. Runs the desktop's drag loop (on a display only;
// headless, nothing is dropped and the answer is DROPEFFECT_NONE).
uint32_t DoInternalDrag(HWND source, UINT format, const void* data, size_t size, uint32_t allowed);
// The drag's data as the desktop carries it (the bytes, the origin token
// and the source window's number within this process).
QMimeData* MakeInternalDragData(HWND source, UINT format, const void* data, size_t size, uint32_t allowed);
