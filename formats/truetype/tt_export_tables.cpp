// The table steps of TrueType generation: name records, header, metric and
// OS/2 values, embedded bitmaps, vertical metrics, VDMX, the cmap builder
// for custom records, the kern table, layout and custom tables, and the
// companion tables of CFF-outline fonts.
#include "formats/truetype/tt_exporter.h"

void TT_EXPORTER::BuildNames(FONT*) {}

void TT_EXPORTER::FillHeaderValues(FONT*) {}

void TT_EXPORTER::SetVendorId(FONT*) {}

void TT_EXPORTER::AddGlyphBitmaps(GLYPH*, int32_t) {}

void TT_EXPORTER::FinishOS2(FONT*) {}

void TT_EXPORTER::BuildVerticalMetrics(FONT*) {}

void TT_EXPORTER::BuildVDMX(FONT*) {}

void TT_EXPORTER::BuildCmap(FONT*, TTF*) {}

void TT_EXPORTER::BuildKern(FONT*, TTF*) {}

void TT_EXPORTER::AddLayoutAndCustomTables(FONT*) {}

void TT_EXPORTER::BuildCFFCompanionTables(TTF*, FONT*, const TT_EXPORT_PROGRESS&, int32_t, const int32_t*,
                                          const int32_t*) {}
