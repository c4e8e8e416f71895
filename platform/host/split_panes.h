// Panes of a template's splitter that keep their size while the dialog is
// resized (the sizes themselves are read and set through dialog.h).
#pragma once

class CWnd;

// The pane that holds the control keeps its size when the splitter grows or
// shrinks; the other panes take the change. False when no splitter holds it.
bool KeepSplitPaneSize(CWnd* control);
