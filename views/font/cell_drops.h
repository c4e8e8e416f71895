// Files dropped from the desktop on a font window's cells.
#pragma once
#include "platform/host/dragdrop.h"

class FCHART;

// The chart's WM_DROPFILES: a drop without a font or outside the cells
// goes whole to the main frame, which opens the files. On a cell, files
// that are pictures or EPS and Illustrator outlines belong to the cells
// from there on and are left to the readers of those formats, which this
// build has not; every other file goes to the main frame to be opened
// (QVFILE_OPEN with wparam 1). Paths arrive whole; the drop is finished.
LRESULT DropFilesOnChart(FCHART* frame, HDROP drop);
