// Host internals: laying out a template's controls (dialog_layout.cpp).
#pragma once
#include <functional>

#include "platform/host/controls.h"
#include "platform/host/dialog_template.h"

// Creates the template's controls (through `make`) as children of `dialog`
// and puts them into Qt layouts on the dialog's widget; false when a
// control could not be made.
bool BuildTemplateLayout(CWnd* dialog, const DialogTemplate& tmpl,
                         const std::function<CHostControl*(const DialogItemData&)>& make);
// Lets the layout decide again: a top-level dialog takes the layout's size,
// and every window inside takes the place its widget got.
void FitDialogToLayout(HWND dialog);
