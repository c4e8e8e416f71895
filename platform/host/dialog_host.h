// Host internals shared by the dialog and control files (only platform/host
// includes this): the dialogs' look, windows whose place a Qt layout
// decides, and the keys a dialog handles.
#pragma once
#include <QWidget>

#include "platform/core/window.h"

// The dialogs' font (DejaVu Sans, 12 pixels), style and colours, the same
// on every display, so that their pictures do not depend on the desktop.
void ApplyDialogLook(QWidget* widget);
// The background colour of dialogs (COLORREF).
uint32_t DialogBackgroundColor();

// The window's place follows its widget, which a Qt layout places: each
// move or resize updates the window's place and size (WM_MOVE, WM_SIZE).
void FollowLayout(HWND window);
// Takes the widget's current place and size into the window now.
void SyncFromWidget(HWND window);

// Offers a key press that reached a control's face (Enter, Escape, Tab) to
// the dialogs above the control, innermost first, as a WM_KEYDOWN of the
// control; true when one of them took it.
bool OfferKeyToDialogs(HWND control, UINT virtualKey, bool controlDown, bool shiftDown);

// Whether the window is a dialog that asked for its controls' tooltips
// (CDialog::EnableToolTips).
bool DialogWantsTooltips(HWND window);
