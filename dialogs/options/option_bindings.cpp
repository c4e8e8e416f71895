/*
 * Binds the Options dialog's controls to stored options and converts values both ways. Each row of
 * one table built on first use names a page, a control or item text id, an option key, a control
 * kind and a conversion, with a bit mask, a range and a clamp. Pages take their rows through
 * PageBindings. OptionToControl and ControlToOption move integers between a control and the
 * option, and OptionToText and TextToOption move text. Options are found by key name; integer
 * fields of 8, 16 or 32 bits are widened to 64 bits on read and clamped to the field's range on
 * write. A key that is missing or of the wrong kind reads as 0 or empty text and is never written.
 */
#include "dialogs/options/option_bindings.h"

#include <algorithm>
#include <cstring>

#include "model/text/escape_text.h"
#include "platform/core/text.h"

namespace {

using C = BindControl;
using V = BindConversion;

// The full 32-bit range stands for "no limit" in a row's range and clamp.
constexpr int32_t kMin32 = INT32_MIN;
constexpr int32_t kMax32 = INT32_MAX;
// Tenths of a percent in 32 bits: the whole percent shown stays within this.
constexpr int32_t kPercentMost = 214748364;

// Page ids.
constexpr int32_t kGeneral = 60443;
constexpr int32_t kSave = 60421;
constexpr int32_t kEps = 60424;
constexpr int32_t kMultipleMaster = 60431;
constexpr int32_t kDimensions = 60426;
constexpr int32_t kTracking = 60430;
constexpr int32_t kSignature = 60444;
constexpr int32_t kFonts = 60458;
constexpr int32_t kOpenType = 60435;
constexpr int32_t kFontWindow = 60422;
constexpr int32_t kFontCell = 60423;
constexpr int32_t kTemplates = 60447;
constexpr int32_t kGlyph = 60425;
constexpr int32_t kColors = 60429;
constexpr int32_t kGroups = 60453;
constexpr int32_t kMetricsOptions = 60459;
constexpr int32_t kMetricsColors = 60460;
constexpr int32_t kVudoVudez = 60427;
constexpr int32_t kOptimize = 60428;
constexpr int32_t kT1Import = 60432;
constexpr int32_t kTTImport = 60434;
constexpr int32_t kTTFImport = 60436;
constexpr int32_t kT1Export = 60433;
constexpr int32_t kT1Autohinting = 60441;
constexpr int32_t kTTExport = 60437;
constexpr int32_t kTTFExport = 60438;
constexpr int32_t kTTHinting = 60454;
constexpr int32_t kTTFEncoding = 60439;
constexpr int32_t kCFF = 60440;
constexpr int32_t kKerning = 60452;
constexpr int32_t kTrace = 60442;
constexpr int32_t kPaths = 60456;

// A check box is 0 or 1. The bit matters only with a bit conversion, and nothing is clamped
// because Clamp is not reached for a check.
OPTION_BINDING Check(int32_t page, int32_t control, const char* key, V conversion = V::Plain, uint32_t bit = 0) {
  return {page, control, key, C::Check, conversion, bit, 0, 1, kMin32, kMax32, 0};
}
// lo and hi are the range a page accepts and name is a row field passed through as given. clampLo
// and clampHi bound what ControlToOption stores for a plain number: AutoSaveTick stores at most
// 1000, BitmapSize 10 to 3000.
OPTION_BINDING Number(int32_t page, int32_t control, const char* key, int32_t lo, int32_t hi, uint32_t name,
                      V conversion = V::Plain, int32_t clampLo = kMin32, int32_t clampHi = kMax32) {
  return {page, control, key, C::Number, conversion, 0, lo, hi, clampLo, clampHi, name};
}
OPTION_BINDING Text(int32_t page, int32_t control, const char* key, C kind = C::Text, V conversion = V::Plain) {
  return {page, control, key, kind, conversion, 0, 0, 0, kMin32, kMax32, 0};
}
// A drop-down list of `count` entries whose index is the option.
OPTION_BINDING List(int32_t page, int32_t control, const char* key, int32_t count, V conversion = V::Plain) {
  // Range and clamp are both 0 to count-1: with count 4 a stored 7 shows as index 3, and a chosen
  // index is kept within 0 to 3.
  return {page, control, key, C::DropList, conversion, 0, 0, count - 1, 0, count - 1, 0};
}
// For tree and list items the control id is the id of the item's text.
OPTION_BINDING Item(C kind, int32_t page, int32_t text, const char* key, V conversion = V::Plain, uint32_t bit = 0) {
  return {page, text, key, kind, conversion, bit, 0, 1, kMin32, kMax32, 0};
}
OPTION_BINDING Colour(int32_t page, int32_t control, const char* key, V conversion = V::Plain) {
  // The range 0 to 0xFFFFFF is a 24-bit colour; both conversions keep only these bits of a plain
  // colour.
  return {page, control, key, C::Color, conversion, 0, 0, 0xFFFFFF, kMin32, kMax32, 0};
}
OPTION_BINDING Own(int32_t page, int32_t control, const char* key, C kind, uint32_t bit = 0) {
  // Special conversion with a range of 0 to 0. For a drop list the range test fails, so the
  // conversions pass the value through unclamped, and for a radio or scroll row it falls to the
  // plain number clamp of the full 32-bit range.
  return {page, control, key, kind, V::Special, bit, 0, 0, kMin32, kMax32, 0};
}

// Several rows share one key, such as TrackingMode, ChartStyle, VudoVudez or TTHHintingOptions,
// and each moves only its own bit. Every write reads the field first, so rows for one key can be
// applied one after another to the same OPTIONS without losing each other's bits.
std::vector<OPTION_BINDING> BuildTable() {
  // As a worked case, DSIG_Digest with IndexPlusOne has range 0 to 1 and clamp 1 to 2: stored 2
  // shows as index 1, and index 0 stores 1. ColorMaskPen is split between a HighFlag item for bit
  // 0x10000000 and a Low24 colour.
  return {
      // General options.
      Check(kGeneral, 1574, "UnicodeStrings"),
      Check(kGeneral, 1575, "OpenOutput"),
      Text(kGeneral, 1865, "FileOpenSample", C::Escaped),
      // Open and save: the box is on only while autosave is on with a
      // positive number of minutes (the page's own code).
      Check(kSave, 1800, "AutoSave", V::Special),
      Number(kSave, 1801, "AutoSaveTick", kMin32, kMax32, 64800, V::Plain, kMin32, 1000),
      Check(kSave, 1573, "Backup"),
      // EPS and bitmap background.
      Check(kEps, 1742, "EditScaleEPS"),
      Number(kEps, 2082, "BitmapSize", 0, kMax32, 64801, V::Plain, 10, 3000),
      // Multiple master (a change is told to the main frame).
      Check(kMultipleMaster, 1575, "MMExtrapolation"),
      // Glyph window dimensions: the 16-bit options take only 16-bit values.
      Number(kDimensions, 1003, "FitAscender", -kPercentMost, kPercentMost, 64802, V::PercentX10),
      Number(kDimensions, 1004, "FitDescender", -kPercentMost, kPercentMost, 64803, V::PercentX10),
      Number(kDimensions, 1005, "DuplicateX", INT16_MIN, INT16_MAX, 64804),
      Number(kDimensions, 1006, "DuplicateY", INT16_MIN, INT16_MAX, 64805),
      Number(kDimensions, 1008, "PasteX", INT16_MIN, INT16_MAX, 64806),
      Number(kDimensions, 1009, "PasteY", INT16_MIN, INT16_MAX, 64807),
      Number(kDimensions, 1001, "EditGridX", INT16_MIN, INT16_MAX, 64808, V::Plain, 1, INT16_MAX),
      Number(kDimensions, 1002, "EditGridY", INT16_MIN, INT16_MAX, 64809, V::Plain, 1, INT16_MAX),
      Number(kDimensions, 1010, "EditHitDistance", kMin32, kMax32, 64810, V::Plain, 1, 50),
      Number(kDimensions, 1011, "Shift10", kMin32, kMax32, 64811, V::Plain, 0, kMax32),
      // Tracking: three bits of a 16-bit word and a distance in tenths of a
      // percent.
      Check(kTracking, 1570, "TrackingMode", V::WordBit, 0x1),
      Number(kTracking, 1007, "TrackingDistance", 0, kPercentMost, 64812, V::PercentX10),
      Check(kTracking, 1571, "TrackingMode", V::WordBit, 0x2),
      Check(kTracking, 1572, "TrackingMode", V::WordBit, 0x4),
      // Digital signature (the password is held for the run only, by the
      // page's own code; it is no stored option).
      Check(kSignature, 2141, "DSIG_Use"),
      Text(kSignature, 2142, "DSIG_SertPath"),
      Text(kSignature, 1473, "DSIG_KeyPath"),
      {kSignature, 2146, "DSIG_Digest", C::DropList, V::IndexPlusOne, 0, 0, 1, 1, 2, 0},
      Check(kSignature, 2145, "DSIG_TimeStamp"),
      // User-interface fonts: the editors' and output panel's families (only
      // a confirmed choice is stored), and four display fonts, each a name
      // (its field) and a size in tenths of a point (its button).
      {kFonts, 2249, "MacroFontName", C::FontList, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2250, "OutputFontName", C::FontList, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2317, "FontRulerName", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2318, "FontRulerSize", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2319, "FontPanelName", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2320, "FontPanelSize", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2323, "FontSmallName", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2324, "FontSmallSize", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2321, "FontTableName", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2322, "FontTableSize", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      // Unicode and OpenType (the name-table list is the page's own: it
      // chooses a file, not an option).
      Check(kOpenType, 1373, "OTAddClasses"),
      Check(kOpenType, 1374, "OTAddMetricsClasses", V::Inverted),
      // Font window: the double-click word is built from its two boxes.
      Check(kFontWindow, 1594, "ChartAutoUnicode"),
      Check(kFontWindow, 1596, "ChartDoubleClick", V::WordAnyBit, 0x1),
      Check(kFontWindow, 1600, "ChartDoubleClick", V::WordBit, 0x2),
      Check(kFontWindow, 1597, "ChartDragDrop"),
      Check(kFontWindow, 1598, "ChartGenerate"),
      Check(kFontWindow, 2294, "ChartGenerateRTL"),
      Check(kFontWindow, 1595, "ChartAutoHide"),
      List(kFontWindow, 1852, "ChartSorting", 4),
      Check(kFontWindow, 1599, "ChartCopyKerning"),
      Check(kFontWindow, 2319, "UnicodeKeyboard"),
      Check(kFontWindow, 2320, "ChartAutoActivateCodepage"),
      // Glyph cell: its bits of the chart style, and the caption font.
      List(kFontCell, 1496, "ChartSampleSize", 7),
      Check(kFontCell, 1497, "ChartStyle", V::Bit, 0x1),
      {kFontCell, 2295, "ChartCaptionFontName", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFontCell, 1494, "ChartCaptionFontSize", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      Own(kFontCell, kBindMember + 1494, "ChartCaptionFontCharSet", C::FontChoice),
      Check(kFontCell, 1578, "ChartPreviewMarks"),
      Check(kFontCell, 1636, "ChartStyle", V::Bit, 0x10),
      Check(kFontCell, 1637, "ChartStyle", V::Bit, 0x40),
      Check(kFontCell, 1600, "ChartStyle", V::Bit, 0x80),
      Check(kFontCell, 1599, "ChartShowNotes"),
      Check(kFontCell, 1598, "ChartStyle", V::Bit, 0x800),
      Check(kFontCell, 1601, "ChartStyle", V::Bit, 0x100),
      // Templates: paths stored only when they name a file; the radio group
      // sets ChartUseTemplate and the bitmap-font bit 0x4.
      Check(kTemplates, 2145, "Template_Use"),
      Text(kTemplates, 2146, "Template_Path", C::Text, V::Special),
      Check(kTemplates, 1475, "ChartStyle", V::Bit, 0x2),
      Own(kTemplates, 2286, "ChartUseTemplate", C::Radio),
      Own(kTemplates, kBindMember + 2286, "ChartStyle", C::Radio, 0x4),
      Text(kTemplates, 2288, "Template_BDF", C::Text, V::Special),
      {kTemplates, 2289, "ChartTemplateFontName", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kTemplates, 2287, "ChartTemplateFontSize", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      Own(kTemplates, kBindMember + 2287, "ChartTemplateFontCharSet", C::FontChoice),
      Check(kTemplates, 1818, "ChartApplyTemplate"),
      // Glyph window switches: check items of the page's tree, by their
      // text's id, in the tree's order (the headings are the page's).
      Item(C::TreeItem, kGlyph, 64931, "ShowMeterPanel"),
      Item(C::TreeItem, kGlyph, 64932, "EditShowCross"),
      Item(C::TreeItem, kGlyph, 64933, "AutoRemoveHints"),
      Item(C::TreeItem, kGlyph, 64934, "EditDoubleClickBitmap"),
      Item(C::TreeItem, kGlyph, 64935, "MaskMetrics"),
      Item(C::TreeItem, kGlyph, 64936, "EditUndoSelection"),
      Item(C::TreeItem, kGlyph, 64937, "ControlSwitch"),
      Item(C::TreeItem, kGlyph, 64939, "EditSmallNodes"),
      Item(C::TreeItem, kGlyph, 64940, "QuorvinNodes", V::Inverted),
      Item(C::TreeItem, kGlyph, 64941, "EditBitmapStyle", V::EqualsOne),
      Item(C::TreeItem, kGlyph, 64942, "EditShowPosition", V::WordAnyBit, 0x1),
      Item(C::TreeItem, kGlyph, 64943, "EditShowPosition", V::WordBit, 0x2),
      Item(C::TreeItem, kGlyph, 64944, "PaintStyleEx", V::Bit, 0x10000000),
      Item(C::TreeItem, kGlyph, 64945, "EditShowSelection"),
      Item(C::TreeItem, kGlyph, 64946, "EditShowMasterPoints"),
      Item(C::TreeItem, kGlyph, 64947, "EditConnectMasters"),
      Item(C::TreeItem, kGlyph, 64948, "EditShowAnchorNames"),
      Item(C::TreeItem, kGlyph, 64949, "ColorMaskPen", V::HighFlag, 0x10000000),
      Item(C::TreeItem, kGlyph, 64950, "PaintStyleEx", V::Bit, 0x40),
      Item(C::TreeItem, kGlyph, 64951, "EditShowMeasurementLine"),
      Item(C::TreeItem, kGlyph, 64953, "EditSmoothOutline"),
      Item(C::TreeItem, kGlyph, 64954, "EditThickOutline"),
      Item(C::TreeItem, kGlyph, 64955, "EditAllSmooth"),
      Item(C::TreeItem, kGlyph, 64956, "PaintStyleEx", V::Bit, 0x20000000),
      Item(C::TreeItem, kGlyph, 64957, "EditLeaveEcho"),
      Item(C::TreeItem, kGlyph, 64958, "EditNotFillOpen", V::Inverted),
      Item(C::TreeItem, kGlyph, 64960, "EditEditSelection"),
      Item(C::TreeItem, kGlyph, 64961, "EditBCPsFixed"),
      Item(C::TreeItem, kGlyph, 64962, "EditKeyboardEditBCP"),
      Item(C::TreeItem, kGlyph, 64963, "ContourSnapAllPoints"),
      Item(C::TreeItem, kGlyph, 64964, "EditDeleteAlt"),
      Item(C::TreeItem, kGlyph, 64965, "EditComponentsByOutline"),
      Item(C::TreeItem, kGlyph, 64966, "EditSmoothIsSmooth"),
      Item(C::TreeItem, kGlyph, 64967, "PaintAutoView"),
      // Glyph window colours (the mask colour keeps the switches above its
      // 24 bits) and the control vectors' opacity.
      Colour(kColors, 2001, "ColorGrid"),
      Colour(kColors, 2003, "ColorGuide"),
      Colour(kColors, 2004, "ColorGlobalGuide"),
      Colour(kColors, 2002, "ColorMetrics"),
      Colour(kColors, 1998, "ColorVMetrics"),
      Colour(kColors, 1996, "ColorBitmap"),
      Colour(kColors, 2074, "ColorMaskPen", V::Low24),
      Colour(kColors, 2075, "ColorTemplate"),
      Colour(kColors, 2076, "ColorGroups"),
      Colour(kColors, 2077, "ColorNeighbors"),
      Colour(kColors, 1994, "ColorSeacPen"),
      Colour(kColors, 1995, "ColorClosepath"),
      Colour(kColors, 2005, "ColorOutline"),
      Colour(kColors, 1997, "ColorEcho"),
      Colour(kColors, 1999, "ColorBackground"),
      Colour(kColors, 2000, "ColorBackgroundMask"),
      Number(kColors, 2226, "EditBCVOpacity", kMin32, kMax32, 64836, V::Plain, 0, 100),
      // Shape groups and neighbours.
      Check(kGroups, 2210, "GroupKerning"),
      List(kGroups, 2211, "GroupFill", 3),
      List(kGroups, 2227, "GroupMask", 3),
      List(kGroups, 2214, "GroupShapeFill", 3),
      List(kGroups, 2229, "GroupShapeMask", 3),
      Number(kGroups, 2215, "GroupShapeOpacity", kMin32, kMax32, 64837),
      Number(kGroups, 2212, "GroupShiftX", kMin32, kMax32, 64838),
      Number(kGroups, 2213, "GroupShiftY", kMin32, kMax32, 64839),
      Check(kGroups, 2216, "GroupUseMetrics"),
      Check(kGroups, 2217, "GroupCenter"),
      Check(kGroups, 2218, "GroupDoubleClick"),
      // Metrics window: eight top-level check items and the table's order.
      Item(C::TreeItem, kMetricsOptions, 64968, "PreviewHighlightKeyGlyphs"),
      Item(C::TreeItem, kMetricsOptions, 64969, "PreviewApplyTemplate"),
      Item(C::TreeItem, kMetricsOptions, 64970, "PreviewKeepExceptions"),
      Item(C::TreeItem, kMetricsOptions, 64971, "PreviewKerningIcons"),
      Item(C::TreeItem, kMetricsOptions, 64972, "PreviewFocusString"),
      Item(C::TreeItem, kMetricsOptions, 64973, "PreviewAlternativeArrows"),
      Item(C::TreeItem, kMetricsOptions, 64974, "PreviewAutoScroll"),
      Item(C::TreeItem, kMetricsOptions, 64975, "PreviewShowClassMembers"),
      List(kMetricsOptions, 2300, "GlyphNameSortMode", 3),
      Colour(kMetricsColors, 2139, "ColorBackgroundMetrics"),
      Colour(kMetricsColors, 2138, "ColorForegroundMetrics"),
      Colour(kMetricsColors, 2136, "PreviewBlueColor"),
      Text(kMetricsColors, 1807, "MetricsSampleFontName"),
      // The audit's problem classes (every bit no entry stands for is
      // stored set) and its live run; the optimiser's levels.
      Item(C::ListItem, kVudoVudez, 64813, "VudoVudez", V::Bit, 0x40),
      Item(C::ListItem, kVudoVudez, 64814, "VudoVudez", V::Bit, 0x1),
      Item(C::ListItem, kVudoVudez, 64815, "VudoVudez", V::Bit, 0x80),
      Item(C::ListItem, kVudoVudez, 64816, "VudoVudez", V::Bit, 0x8),
      Item(C::ListItem, kVudoVudez, 64817, "VudoVudez", V::Bit, 0x100),
      Item(C::ListItem, kVudoVudez, 64818, "VudoVudez", V::Bit, 0x4),
      Item(C::ListItem, kVudoVudez, 64819, "VudoVudez", V::Bit, 0x2),
      Item(C::ListItem, kVudoVudez, 64820, "VudoVudez", V::Bit, 0x200),
      Item(C::ListItem, kVudoVudez, 64821, "VudoVudez", V::Bit, 0x10),
      Item(C::ListItem, kVudoVudez, 64822, "VudoVudez", V::Bit, 0x20),
      Item(C::ListItem, kVudoVudez, 64823, "VudoVudez", V::Bit, 0x4000),
      Item(C::ListItem, kVudoVudez, 64824, "VudoVudez", V::Bit, 0x8000),
      Item(C::ListItem, kVudoVudez, 64825, "VudoVudez", V::Bit, 0x10000),
      Check(kVudoVudez, 2326, "VudoVudezLive"),
      List(kOptimize, 1727, "OptimizeReduce", 5),
      List(kOptimize, 1728, "OptimizeAlign", 5),
      // Opening Type 1.
      Check(kT1Import, 1489, "T1Decompose"),
      Check(kT1Import, 1490, "T1Unicode"),
      Check(kT1Import, 1377, "OTGenerate"),
      Check(kT1Import, 1491, "T1MatchEncoding"),
      // Opening OpenType and TrueType (the mort box stores 8 or 0).
      Check(kTTImport, 1368, "TTIScale1000"),
      Check(kTTImport, 1364, "TTIDecompose"),
      Check(kTTImport, 1367, "TTIStoreTables"),
      List(kTTImport, 1910, "TTIFontNames", 3),
      Check(kTTImport, 1378, "TTIReadBinaryOT"),
      Check(kTTImport, 1370, "TTIStoreBinaryOT"),
      Check(kTTImport, 1369, "TTIReadOT"),
      Check(kTTImport, 1381, "TTIReadKernFeature"),
      Check(kTTImport, 1382, "TTIGenerateNames"),
      Own(kTTImport, 1376, "OTReadMort", C::Check),
      Check(kTTFImport, 1360, "TTIConvert"),
      Check(kTTFImport, 1361, "TTIKeepHints"),
      Check(kTTFImport, 1366, "TTIReadBitmaps"),
      Check(kTTFImport, 1362, "TTIAutohint"),
      // Generating Type 1 (the autohinting word's bit 0x1 is this page's,
      // 0x2 the OpenType PS page's).
      Check(kT1Export, 1491, "T1PFM"),
      Check(kT1Export, 1473, "T1AFM"),
      List(kT1Export, 1492, "T1Encoding", 4),
      Check(kT1Export, 1645, "T1ExportEncoding"),
      Check(kT1Export, 1644, "T1Sort"),
      Check(kT1Export, 1642, "T1Terminal"),
      Check(kT1Export, 1991, "T1UseOS2"),
      Check(kT1Export, 1488, "T1Autohint", V::Bit, 0x1),
      Check(kT1Export, 1489, "T1FSType"),
      Check(kT1Autohinting, 1111, "AutohintingRemoveHints"),
      List(kT1Autohinting, 2325, "AutohintingEngine", 2),
      // Generating OpenType and TrueType.
      Check(kTTExport, 1777, "TTENoReorder", V::Inverted),
      List(kTTExport, 1909, "TTEFontNames", 3),
      Check(kTTExport, 1342, "TTEExportUnicode", V::InvertedBit, 0x1),
      Check(kTTExport, 2125, "TTESmartMacNames"),
      Check(kTTExport, 1367, "TTEStoreTables"),
      Check(kTTExport, 1370, "TTEExportOT"),
      Check(kTTExport, 1377, "OTCompileFeatures"),
      Check(kTTExport, 1378, "OTOldContextRule"),
      Check(kTTExport, 1374, "OTWriteGDEF"),
      Check(kTTExport, 1371, "TTEExportVOLT"),
      Check(kTTFExport, 1341, "TTEHint"),
      Check(kTTFExport, 1339, "TTEKeep"),
      Check(kTTFExport, 1340, "TTEVisual"),
      Check(kTTFExport, 1344, "TTEAutohint"),
      Check(kTTFExport, 1345, "TTEWriteBitmaps"),
      Check(kTTFExport, 1346, "CopyHDMXData"),
      Check(kTTFExport, 2140, "OTWriteMort"),
      Own(kTTFExport, 1473, "TTEVersionOS2", C::Radio),
      Check(kTTFExport, 2089, "CacheTTUse"),
      Text(kTTFExport, 2090, "CacheTTPath"),
      // TrueType autohinting: the word is built from the page alone.
      Check(kTTHinting, 1729, "TTHHintingOptions", V::WordBit, 0x100),
      Check(kTTHinting, 1473, "TTHHintingOptions", V::WordBit, 0x400),
      Check(kTTHinting, 1474, "TTHHintingOptions", V::WordBit, 0x800),
      Check(kTTHinting, 1475, "TTHHintingOptions", V::WordBit, 0x200),
      Check(kTTHinting, 1476, "TTHHintingOptions", V::WordBit, 0x2000),
      Check(kTTHinting, 1477, "TTHHintingOptions", V::WordBit, 0x1000),
      {kTTHinting, 1730, "TTHHintingOptions", C::Number, V::LowByte, 0xFF, 0, kMax32, kMin32, kMax32, 64841},
      // OpenType TT encoding: the code page of the first 256 glyphs (bit 0x2
      // and an index in bits 2-13) is the page's own.
      Own(kTTFEncoding, 1543, "TTEExportUnicode", C::DropList, 0x3FFE),
      Check(kTTFEncoding, 1343, "TTEExportUnicode", V::Bit, 0x8000),
      {kTTFEncoding, 1544, "TTECmap10", C::DropList, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      Check(kTTFEncoding, 1752, "TTEExportUnicode", V::Bit, 0x4000),
      Own(kTTFEncoding, kBindMember + 1543, "CodepagesCount", C::DropList),
      // Generating OpenType PS.
      Check(kCFF, 1376, "TTEDecompose"),
      Check(kCFF, 1375, "TTESubrize"),
      Check(kCFF, 1488, "T1Autohint", V::Bit, 0x2),
      Check(kCFF, 2126, "TTESmartFontName"),
      // Kerning export: the expansion word is built from the page; the code
      // page list sets bit 0x4 or 0x8 or names a code page.
      Check(kKerning, 1373, "TTEWriteKernTable"),
      Check(kKerning, 1768, "ExpandKernFlags", V::WordBit, 0x1),
      Check(kKerning, 1473, "ExpandKernFlags", V::WordBit, 0x2),
      Own(kKerning, 1722, "ExpandKernFlags", C::DropList, 0xC),
      Own(kKerning, kBindMember + 1722, "ExpandKernCodepage", C::DropList),
      Check(kKerning, 1474, "ExpandKernFlags", V::WordBit, 0x10),
      Number(kKerning, 2206, "ExpandKernCount", 0, kMax32, 64840),
      Check(kKerning, 1372, "TTEWriteKernFeature"),
      Check(kKerning, 2207, "ExpandKernFlags", V::WordBit, 0x1000),
      // The tracer: a preset, or the values one by one (the page's own).
      Own(kTrace, 1527, "TracerPresetMode", C::DropList),
      Own(kTrace, 1046, "TracerTolerance", C::Scroll),
      Own(kTrace, 1047, "TracerCurveFit", C::Scroll),
      Own(kTrace, 1048, "TracerStraightenAngle", C::Scroll),
      Own(kTrace, 1049, "TracerCurves", C::Check),
      Own(kTrace, 1050, "TracerExtremePoints", C::Check),
      // The user's folders: stored ending in '/', only when they exist.
      Text(kPaths, 2294, "SharedPathUser", C::Text, V::Special),
      Text(kPaths, 2295, "ApplicationPathUser", C::Text, V::Special),
  };
}

// Only these five field kinds are treated as integers; a text key or any other kind gives no key,
// so the integer readers and writers refuse it.
const OPTIONS::Key* IntKey(const char* key) {
  const OPTIONS::Key* k = OPTIONS::FindKey(key);
  if (k == nullptr) return nullptr;
  switch (k->kind) {
    case OPTIONS::Kind::Int32:
    case OPTIONS::Kind::Color:
    case OPTIONS::Kind::Int16:
    case OPTIONS::Kind::UInt16:
    case OPTIONS::Kind::UInt8: return k;
    default: return nullptr;
  }
}

// Widened to 64 bits before clamping, so a percent times ten cannot overflow: 300000000 times 10
// clamps to INT32_MAX under the default clamp.
int32_t Clamp(const OPTION_BINDING& row, int64_t v) {
  return int32_t(std::clamp<int64_t>(v, row.clampLo, row.clampHi));
}

}  // namespace

const std::vector<OPTION_BINDING>& OptionBindings() {
  // A function-local static, built once on first call; the pointers PageBindings hands out stay
  // valid for the rest of the run.
  static const std::vector<OPTION_BINDING> table = BuildTable();
  return table;
}

// Rows come back in table order, which the tree pages follow; an unknown page gives an empty list.
std::vector<const OPTION_BINDING*> PageBindings(int32_t page) {
  std::vector<const OPTION_BINDING*> rows;
  for (const OPTION_BINDING& row : OptionBindings())
    if (row.page == page) rows.push_back(&row);
  return rows;
}

bool ReadIntOption(OPTIONS& options, const char* key, int64_t* value) {
  const OPTIONS::Key* k = IntKey(key);
  if (k == nullptr) return false;
  void* field = k->field(options);
  switch (k->kind) {
    // A 16-bit unsigned field of 65535 reads as 65535, not as -1, because each kind is widened by
    // its own type.
    case OPTIONS::Kind::Int16: *value = *static_cast<int16_t*>(field); break;
    case OPTIONS::Kind::UInt16: *value = *static_cast<uint16_t*>(field); break;
    case OPTIONS::Kind::UInt8: *value = *static_cast<uint8_t*>(field); break;
    default: *value = *static_cast<int32_t*>(field); break;
  }
  return true;
}

bool WriteIntOption(OPTIONS& options, const char* key, int64_t value) {
  const OPTIONS::Key* k = IntKey(key);
  if (k == nullptr) return false;
  void* field = k->field(options);
  switch (k->kind) {
    // Each write is clamped to the field's own range: 70000 into an Int16 field stores 32767, -5
    // into a UInt8 field stores 0. Color fields are written as 32-bit.
    case OPTIONS::Kind::Int16: *static_cast<int16_t*>(field) = int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); break;
    case OPTIONS::Kind::UInt16: *static_cast<uint16_t*>(field) = uint16_t(std::clamp<int64_t>(value, 0, UINT16_MAX)); break;
    case OPTIONS::Kind::UInt8: *static_cast<uint8_t*>(field) = uint8_t(std::clamp<int64_t>(value, 0, UINT8_MAX)); break;
    default: *static_cast<int32_t*>(field) = int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); break;
  }
  return true;
}

bool ReadTextOption(OPTIONS& options, const char* key, std::string* text) {
  const OPTIONS::Key* k = OPTIONS::FindKey(key);
  if (k == nullptr || k->kind != OPTIONS::Kind::Text) return false;
  const char* field = static_cast<const char*>(k->field(options));
  *text = std::string(field, strnlen(field, k->size));
  return true;
}

bool WriteTextOption(OPTIONS& options, const char* key, const std::string& text) {
  const OPTIONS::Key* k = OPTIONS::FindKey(key);
  // A zero-sized field is refused. At most size-1 bytes are copied after the field is zeroed, so
  // the stored text always ends in a terminator; longer text is cut without notice.
  if (k == nullptr || k->kind != OPTIONS::Kind::Text || k->size == 0) return false;
  char* field = static_cast<char*>(k->field(options));
  std::memset(field, 0, k->size);
  std::memcpy(field, text.data(), std::min<size_t>(text.size(), k->size - 1));
  return true;
}

int32_t OptionToControl(const OPTION_BINDING& row, OPTIONS& options) {
  int64_t v = 0;
  if (!ReadIntOption(options, row.key, &v)) return 0;
  switch (row.conversion) {
    case V::Bit:
    case V::WordBit:
    // These conversions show whether the row's bit is set in the stored value.
    case V::HighFlag: return (uint64_t(v) & row.bit) != 0;
    // On when any bit of the word is set: ChartDoubleClick holding only 0x2 shows both of its
    // boxes checked.
    case V::WordAnyBit: return v != 0;
    case V::InvertedBit: return (uint64_t(v) & row.bit) == 0;
    case V::EqualsOne: return v == 1;
    case V::Inverted: return v == 0;
    // Tenths of a percent shown as whole percent, rounding toward zero: 125 shows 12 and -125
    // shows -12.
    case V::PercentX10: return int32_t(v / 10);
    // The stored value is one above the list index, kept within the row's range: stored 2 gives
    // index 1.
    case V::IndexPlusOne: return std::clamp<int32_t>(int32_t(v) - 1, row.lo, row.hi);
    case V::Low24: return int32_t(v & 0xFFFFFF);
    case V::LowByte: return int32_t(v & 0xFF);
    default:
      switch (row.kind) {
        case C::Check:
        case C::TreeItem:
        case C::ListItem: return v != 0;
        // A list is clamped only when its range is real; Own rows have lo equal to hi and pass
        // straight through.
        case C::DropList: return row.hi > row.lo ? std::clamp<int32_t>(int32_t(v), row.lo, row.hi) : int32_t(v);
        case C::Color: return int32_t(v & 0xFFFFFF);
        default: return int32_t(v);
      }
  }
}

void ControlToOption(const OPTION_BINDING& row, OPTIONS& options, int32_t value) {
  int64_t v = 0;
  // A key that is not an integer option leaves the options untouched.
  if (!ReadIntOption(options, row.key, &v)) return;
  const bool on = value != 0;
  switch (row.conversion) {
    case V::Bit:
    case V::WordBit:
    // Only the row's own bit changes. Clearing a WordAnyBit box clears just its bit, so other bits
    // of the word may still show it checked on the next read.
    case V::WordAnyBit: v = on ? (v | row.bit) : (v & ~int64_t(row.bit)); break;
    case V::InvertedBit: v = on ? (v & ~int64_t(row.bit)) : (v | row.bit); break;
    case V::EqualsOne: v = on ? 1 : 0; break;
    // The colour's low 24 bits are kept, every bit above them is cleared, and then the row's bit
    // is set when on: 0x10FF0000 unchecked becomes 0x00FF0000.
    case V::HighFlag: v = (v & 0xFFFFFF) | (on ? int64_t(row.bit) : 0); break;
    // Only the colour's low 24 bits are replaced; the bits above, such as the mask pen's flag, are
    // kept.
    case V::Low24: v = (v & ~int64_t(0xFFFFFF)) | (value & 0xFFFFFF); break;
    case V::LowByte: v = (v & ~int64_t(0xFF)) | (value & 0xFF); break;
    case V::Inverted: v = on ? 0 : 1; break;
    // Whole percent back to tenths, then clamped: 12 becomes 120.
    case V::PercentX10: v = Clamp(row, int64_t(value) * 10); break;
    // Index back to stored value, clamped: index 1 stores 2 for DSIG_Digest.
    case V::IndexPlusOne: v = Clamp(row, int64_t(value) + 1); break;
    default:
      switch (row.kind) {
        case C::Check:
        case C::TreeItem:
        case C::ListItem: v = on; break;
        case C::DropList: v = row.hi > row.lo ? std::clamp<int32_t>(value, row.lo, row.hi) : value; break;
        case C::Color: v = value & 0xFFFFFF; break;
        // A plain number is clamped to the row's clamp: AutoSaveTick of 5000 stores 1000, and
        // EditHitDistance of 0 stores 1.
        default: v = Clamp(row, value); break;
      }
      break;
  }
  // The write clamps once more to the field's width, so a row clamp wider than the field cannot
  // overflow it.
  WriteIntOption(options, row.key, v);
}

std::string OptionToText(const OPTION_BINDING& row, OPTIONS& options) {
  std::string stored;
  if (!ReadTextOption(options, row.key, &stored)) return {};
  // Only Escaped rows are converted; any other text comes back as stored.
  if (row.kind != C::Escaped) return stored;
  // At most 512 characters come back from the escaped form.
  std::u16string wide(513, u'\0');
  // The buffer holds 512 characters and a terminator; a negative count from UnescapeText gives
  // empty text, and a larger one is cut to 512.
  const int32_t n = UnescapeText(stored.c_str(), wide.data(), 512);
  wide.resize(size_t(std::clamp<int32_t>(n, 0, 512)));
  return Utf16ToCp1252(wide);
}

void TextToOption(const OPTION_BINDING& row, OPTIONS& options, const std::string& text) {
  if (row.kind != C::Escaped) {
    WriteTextOption(options, row.key, text);
    return;
  }
  const OPTIONS::Key* k = OPTIONS::FindKey(row.key);
  if (k == nullptr || k->kind != OPTIONS::Kind::Text) return;
  // At most 512 characters are widened, matching the limit OptionToText reads back.
  std::u16string wide = Cp1252ToUtf16(text.substr(0, 512));
  std::string escaped(k->size, '\0');
  // The escaped form is made in a buffer the size of the field, so it can never be longer than the
  // field holds.
  EscapeText(wide.c_str(), escaped.data(), int32_t(k->size));
  // Building from c_str stops at the first zero byte, so only the escaped text itself, not the
  // buffer's padding, reaches WriteTextOption.
  WriteTextOption(options, row.key, std::string(escaped.c_str()));
}
