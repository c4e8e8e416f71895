// The drag image: a picture that follows the pointer while something is
// dragged (a list row to another window), shown above every window of the
// program and never taking the mouse itself. One drag image exists at a
// time. Positions are given relative to the top-left corner of a lock
// window's window rectangle (null: the screen), and the picture's hot spot
// is placed on them.
#pragma once
#include "platform/host/wnd.h"

class CImageList;

// Starts a drag image from a copy of a 32-bit picture with its hot spot;
// false when one is already running or the picture cannot be read.
BOOL BeginDragImage(HBITMAP picture, int32_t hotX, int32_t hotY);
// The same from an image of an image list (its transparent pixels stay
// transparent); false for an index outside the list.
BOOL BeginDragImage(const CImageList& list, int32_t index, int32_t hotX, int32_t hotY);
// Shows the image at (x, y) relative to `lock` (null: the screen).
BOOL DragImageEnter(HWND lock, int32_t x, int32_t y);
// Moves it, relative to the window given to DragImageEnter.
BOOL DragImageMove(int32_t x, int32_t y);
// Hides (false) or shows the image while the windows under it repaint.
BOOL DragImageShowNolock(BOOL show);
// Hides the image; the drag goes on.
BOOL DragImageLeave(HWND lock);
// Ends the drag and frees the picture.
void EndDragImage();
// The drag's position (in the lock window's terms) and hot spot, and
// whether the image shows; false when no drag image is running.
BOOL GetDragImage(POINT* position, POINT* hotspot, BOOL* shown = nullptr);
// Where the picture's top-left corner is on the screen (tests, and the
// owner of the image's window).
BOOL GetDragImageScreenRect(RECT* rect);
