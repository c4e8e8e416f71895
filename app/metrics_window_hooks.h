// The metrics window asks the copy dialog (dialogs/, above the views)
// which glyphs take a glyph's metrics through the prompt installed here;
// its templates are read from the data folder at the same time.
#pragma once

void InstallMetricsWindowHooks();
