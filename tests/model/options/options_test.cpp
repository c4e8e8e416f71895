/*
 * Tests the OPTIONS settings object against a table of expected defaults, and exercises its Save,
 * Load, Assign, copy, Init and import-key rules through an in-memory OptionsProfile. MapProfile
 * stands in for the real profile: Save sends every stored key to it, and Load reads back whatever
 * the test put in its map. FieldText and FieldReal read a field through the key descriptor that
 * OPTIONS::FindKey or OPTIONS::Keys returns, so the defaults are checked without naming each
 * member. The global profile is switched only by the last test, and that test sets it back to null
 * before it ends.
 */
#include "model/options/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <variant>

#include "model/options/options_profile.h"
#include "platform/core/folders.h"

namespace {

// A profile in memory that records what was written.
class MapProfile : public OptionsProfile {
 public:
  // Each entry holds an int or a text; which alternative is present decides which getter can see
  // it.
  std::map<std::string, std::variant<int32_t, std::string>> values;
  // Counts write calls, not distinct keys, so a key written twice would count twice.
  int written = 0;
  // Counts OptionsWritten calls; a single Save is expected to produce exactly one.
  int commits = 0;

  // Falls back to def when the key is missing or holds text, which is how LoadRules shows that a
  // text "1" under AutoSave leaves the field at its default.
  int32_t GetOptionInt(std::string_view key, int32_t def) override {
    auto it = values.find(std::string(key));
    if (it == values.end() || !std::holds_alternative<int32_t>(it->second)) return def;
    return std::get<int32_t>(it->second);
  }
  // Falls back to def when the key is missing or holds an int.
  std::string GetOptionString(std::string_view key, std::string_view def) override {
    auto it = values.find(std::string(key));
    if (it == values.end() || !std::holds_alternative<std::string>(it->second)) return std::string(def);
    return std::get<std::string>(it->second);
  }
  // Always succeeds and overwrites any earlier value under the key.
  bool WriteOptionInt(std::string_view key, int32_t value) override {
    values[std::string(key)] = value;
    ++written;
    return true;
  }
  bool WriteOptionString(std::string_view key, std::string_view value) override {
    values[std::string(key)] = std::string(value);
    ++written;
    return true;
  }
  void OptionsWritten() override { ++commits; }
};

// A field's value as text, by its key, for comparing with the table below.
std::string FieldText(OPTIONS& o, const OPTIONS::Key& k) {
  // The descriptor gives a pointer into o; the kind alone decides the type it is read as.
  void* f = k.field(o);
  switch (k.kind) {
    case OPTIONS::Kind::Int32:
    // Color fields are read as plain 32-bit ints, so a default like "0x8000" compares as "32768".
    case OPTIONS::Kind::Color: return std::to_string(*static_cast<int32_t*>(f));
    case OPTIONS::Kind::Int16: return std::to_string(*static_cast<int16_t*>(f));
    case OPTIONS::Kind::UInt16: return std::to_string(*static_cast<uint16_t*>(f));
    case OPTIONS::Kind::UInt8: return std::to_string(*static_cast<uint8_t*>(f));
    // Text fields are NUL-terminated char arrays.
    case OPTIONS::Kind::Text: return static_cast<char*>(f);
    // The real kinds land here; the test compares them with FieldReal instead.
    default: return {};
  }
}

// Dereferences FindKey's result unchecked, so it is called only after the test has asserted that
// the key exists.
double FieldReal(OPTIONS& o, const char* key) { return *static_cast<double*>(OPTIONS::FindKey(key)->field(o)); }

// Every stored key with its default (the folder keys are checked apart).
const struct {
  // Stored key name as FindKey accepts it.
  const char* key;
  // Expected default as text: integers in decimal or 0x hex (parsed with base 0), reals as
  // decimals, text as is.
  const char* value;
} kDefaults[] = {
    {"UnicodeKeyboard", "0"},
    {"UnicodeStrings", "1"},
    {"CustomMarkColor", "1"},
    {"DefaultGlyph", "65"},
    {"GlyphNameSortMode", "1"},
    {"HideToolbars", "0"},
    {"CreateUnexistingCharacters", "0"},
    {"VendorCode", "quor"},
    {"FileOpenSample", "ABRaeg123"},
    {"VudoVudez", "-1"},
    {"VudoVudezLive", "0"},
    {"AutoSave", "0"},
    {"AutoSaveTick", "10"},
    {"CodepagesCount", "0"},
    {"OpenOutput", "1"},
    {"Backup", "1"},
    {"ColorBackground", "0xFFFFFF"},
    {"ColorBackgroundMask", "0xFFF0FF"},
    {"ColorBackgroundMetrics", "0xF0FFFF"},
    {"ColorForegroundMetrics", "0x0"},
    {"ColorMaskPen", "0x808040"},
    {"ColorClosepath", "0xC0C0C0"},
    {"ColorSeacPen", "0x808080"},
    {"ColorHintsPen", "0x8000"},
    {"ColorTemplate", "0xC0C0FF"},
    {"ColorOutline", "0x0"},
    {"ColorBitmap", "0xC8B8B8"},
    {"ColorVMetrics", "0x808080"},
    {"ColorMetrics", "0x8C8C8C"},
    {"ColorEcho", "0x8C8C8C"},
    {"ColorGrid", "0xC8C8C8"},
    {"ColorGuide", "0xFF0000"},
    {"ColorGlobalGuide", "0xFF"},
    {"ColorGroups", "0xE0E0E0"},
    {"ColorNeighbors", "0x404040"},
    {"StyleInactiveMetrics", "2"},
    {"StyleMetrics", "1"},
    {"PreviewBlueColor", "0x804040"},
    {"ShowMeterPanel", "1"},
    {"QuorvinNodes", "0"},
    {"EditLayersExpanded", "0"},
    {"EditShowMasterPoints", "0"},
    {"EditShowMeasurementLine", "1"},
    {"EditShowNodesSelection", "1"},
    {"MaskMetrics", "0"},
    {"EditNotFillOpen", "1"},
    {"BitmapSize", "200"},
    {"SamplePPM1", "0x7FFFFC0"},
    {"SamplePPM2", "0x0"},
    {"HideAllLayers", "0"},
    {"QuickZoomScale", "0.75"},
    {"FitAscender", "1000"},
    {"FitDescender", "-400"},
    {"ClosepathArrowLen", "8"},
    {"EditBitmapStyle", "1"},
    {"EditZoomMode", "7"},
    {"EditBCVOpacity", "50"},
    {"EditFollowScroll", "1"},
    {"EditLeaveEcho", "1"},
    {"EditInstantRefresh", "0"},
    {"EditShowSelection", "1"},
    {"EditShowAnchorNames", "1"},
    {"EditSmoothOutline", "1"},
    {"EditAllSmooth", "1"},
    {"EditSmallNodes", "1"},
    {"EditThickOutline", "0"},
    {"EditShowCross", "1"},
    {"EditShowPosition", "1"},
    {"PaintStyleEx", "0x30943811"},
    {"SnapStyleEx", "0xF"},
    {"LockStyleEx", "0x600"},
    {"EditGridX", "100"},
    {"EditGridY", "100"},
    {"EditRulers", "1"},
    {"GlyphsBarOpen", "0"},
    {"GlyphsBarTop", "1"},
    {"AutoAlignVector", "0"},
    {"ContourSnapAllPoints", "0"},
    {"EditDeleteAlt", "0"},
    {"ControlSwitch", "0"},
    {"RemoveZeroKerning", "0"},
    {"EditAutoSelectLayers", "1"},
    {"SyncronizeMasters", "0"},
    {"EditComponentsByOutline", "0"},
    {"EditKeyboardEditBCP", "1"},
    {"EditConnectMasters", "0"},
    {"EditUndoSelection", "1"},
    {"EditEditSelection", "0"},
    {"EditDoubleClickBitmap", "1"},
    {"EditDoubleClickMask", "1"},
    {"EditBCPsFixed", "0"},
    {"EditPreviewKey", "192"},
    {"OptimizeAlign", "2"},
    {"OptimizeReduce", "2"},
    {"DuplicateX", "100"},
    {"DuplicateY", "100"},
    {"PasteX", "0"},
    {"PasteY", "0"},
    {"Shift10", "10"},
    {"AutoRemoveHints", "1"},
    {"TTToolReverseShift", "0"},
    {"TrackingMode", "0"},
    {"TrackingDistance", "50"},
    {"EraseSize", "5"},
    {"EditHitDistance", "3"},
    {"EditChangeCursor", "1"},
    {"EditHandleTool", "1"},
    {"EditScaleEPS", "0"},
    {"MMExtrapolation", "1"},
    {"OverlapMode", "2"},
    {"EditSmoothIsSmooth", "1"},
    {"PaintTextFont", "Arial"},
    {"PaintColor", "3"},
    {"PaintTool", "3"},
    {"PaintBrushWidth", "40"},
    {"PaintBrushRoundness", "1000"},
    {"PaintBrushBody", "0"},
    {"PaintBrushVectorX", "0.83205029433784"},
    {"PaintBrushVectorY", "0.55470019622523"},
    {"PaintMode", "2"},
    {"PaintBrushJoin", "1"},
    {"PaintBrushCap", "3"},
    {"PaintTracePolygon", "0"},
    {"PaintTextSize", "300"},
    {"PaintAutoTransform", "0"},
    {"PaintAutoView", "0"},
    {"PaintReverseBrushAutoColor", "0"},
    {"PaintJapanese", "0"},
    {"TracerCurves", "1"},
    {"TracerExtremePoints", "1"},
    {"TracerTolerance", "2"},
    {"TracerStraightenAngle", "3"},
    {"TracerPresetMode", "2"},
    {"TracerCurveFit", "10.0"},
    {"AutohintingMinHLen", "60"},
    {"AutohintingMinVLen", "60"},
    {"AutohintingMinHWidth", "20"},
    {"AutohintingMinVWidth", "20"},
    {"AutohintingMaxHWidth", "250"},
    {"AutohintingMaxVWidth", "250"},
    {"AutohintingRemoveHints", "1"},
    {"AutohintingEngine", "0"},
    {"AutohintingHRatio", "2.0"},
    {"AutohintingVRatio", "2.0"},
    {"PreviewPointSize", "5-36, 38, 40, 42, 48"},
    {"PreviewPPMs", "5-36, 38, 40, 42, 48"},
    {"PreviewPPMsExpanded", "8-24"},
    {"PreviewExpandedHeight", "350"},
    {"PreviewWidth", "0"},
    {"PreviewSmooth", "1"},
    {"PreviewExpanded", "0"},
    {"TTHHintingOptions", "0x3B07"},
    {"TTHPPM", "12"},
    {"ATMPPM", "12"},
    {"ChartAutoActivateCodepage", "1"},
    {"FontExpanded", "0"},
    {"ChartShowNotes", "1"},
    {"ChartSorting", "0"},
    {"ChartDragDrop", "1"},
    {"ChartUseTemplate", "1"},
    {"ChartCopyKerning", "0"},
    {"ChartDoubleClick", "1"},
    {"ChartAutoHide", "1"},
    {"ChartPreviewMarks", "1"},
    {"ChartSampleSize", "2"},
    {"ChartStyle", "0x9F3"},
    {"ChartCaptionFontSize", "60"},
    {"ChartTemplateFontSize", "180"},
    {"ChartCaptionFontCharSet", "0"},
    {"ChartTemplateFontCharSet", "0"},
    {"ChartGenerate", "1"},
    {"ChartGenerateRTL", "0"},
    {"ChartAutoUnicode", "1"},
    {"ChartApplyTemplate", "1"},
    {"ChartCaptionFontName", "Small Fonts"},
    {"ChartTemplateFontName", "Arial"},
    {"GroupKerning", "1"},
    {"GroupFill", "0"},
    {"GroupShapeFill", "0"},
    {"GroupMask", "0"},
    {"GroupShapeMask", "0"},
    {"GroupShapeOpacity", "25"},
    {"GroupUseMetrics", "0"},
    {"GroupCenter", "0"},
    {"GroupDoubleClick", "1"},
    {"GroupShiftX", "0"},
    {"GroupShiftY", "0"},
    {"OTPreviewSize", "-1"},
    {"OTSampleSize", "-1"},
    {"AutoMetricsLeft", "30"},
    {"AutoMetricsRight", "30"},
    {"AutoMetricsClose", "10"},
    {"PreviewHighlightKeyGlyphs", "0"},
    {"PreviewLockDependences", "1"},
    {"PreviewKeepExceptions", "1"},
    {"PreviewShowReferences", "1"},
    {"PreviewApplyTemplate", "1"},
    {"PreviewAutoWrap", "1"},
    {"PreviewKerningIcons", "1"},
    {"PreviewFocusString", "1"},
    {"PreviewPanelTop", "1"},
    {"PreviewMode", "2"},
    {"PreviewSize", "72"},
    {"PreviewFontName", ""},
    {"PreviewSampleFontName", ""},
    {"MetricsSampleFontName", ""},
    {"PreviewSecondLine", ""},
    {"PreviewAlternativeArrows", "0"},
    {"PreviewAutoScroll", "1"},
    {"PreviewListWidth", "200"},
    {"PreviewFilterKerning", "0"},
    {"PreviewFilterMetrics", "0"},
    {"PreviewPaintStyle", "0x100"},
    {"PreviewLockStyle", "0x0"},
    {"PreviewSnapStyle", "0x10"},
    {"PreviewProcessFeatures", "0"},
    {"PreviewShowClassMembers", "1"},
    {"MetricsBottomBar0", "1"},
    {"MetricsBottomBar1", "1"},
    {"MetricsBottomBar2", "1"},
    {"MetricsBottomBar3", "1"},
    {"MetricsShowTable0", "0"},
    {"MetricsShowTable1", "0"},
    {"MetricsShowTable2", "0"},
    {"MetricsShowTable3", "0"},
    {"MetricsShowBar0", "1"},
    {"MetricsShowBar1", "1"},
    {"MetricsShowBar2", "1"},
    {"MetricsShowBar3", "1"},
    {"MetricsBarExpanded0", "0"},
    {"MetricsBarExpanded1", "0"},
    {"MetricsBarExpanded2", "0"},
    {"MetricsBarExpanded3", "0"},
    {"OTReadMort", "1"},
    {"TTIReadKernFeature", "1"},
    {"TTIGenerateNames", "1"},
    {"TTIReadOT", "1"},
    {"TTIReadBinaryOT", "1"},
    {"TTIStoreBinaryOT", "1"},
    {"TTIReadBitmaps", "1"},
    {"TTIFontNames", "2"},
    {"TTIAutohint", "0"},
    {"TTIDecompose", "0"},
    {"TTIKeepHints", "1"},
    {"TTIConvert", "0"},
    {"TTIScale1000", "0"},
    {"TTIStoreTables", "0"},
    {"UnicodeRangePercent", "0"},
    {"OTAddClasses", "1"},
    {"OTAddMetricsClasses", "0"},
    {"OTWriteGDEF", "1"},
    {"OTWriteMort", "1"},
    {"OTGenerate", "0"},
    {"OTCompileFeatures", "1"},
    {"OTOldContextRule", "0"},
    {"TTEWriteKernFeature", "1"},
    {"TTEWriteKernTable", "1"},
    {"TTESmartMacNames", "1"},
    {"TTESmartFontName", "1"},
    {"TTEVersionOS2", "3"},
    {"TTEExportOT", "1"},
    {"TTEExportVOLT", "0"},
    {"TTEWriteBitmaps", "1"},
    {"CopyHDMXData", "0"},
    {"TTEFontNames", "0"},
    {"ExpandKernFlags", "0x35"},
    {"ExpandKernCount", "10920"},
    {"ExpandKernCodepage", ""},
    {"TTEStoreTables", "0"},
    {"TTECmap10", "0"},
    {"EmbeddingType", "4"},
    {"TTEExportUnicode", "1"},
    {"TTEHint", "1"},
    {"TTEAutohint", "1"},
    {"TTEKeep", "1"},
    {"TTEVisual", "1"},
    {"TTEheadBBoxSavings", "64"},
    {"TTEApplyBBoxSavings", "1"},
    {"TTEAutoWinAscDesc", "1"},
    {"TTEAddCharacters", "1"},
    {"TTENoReorder", "1"},
    {"TTESubrize", "1"},
    {"TTEDecompose", "1"},
    {"CacheTTPath", ""},
    {"CacheTTUse", "0"},
    {"Template_Use", "0"},
    {"Template_Path", ""},
    {"Template_BDF", ""},
    {"DSIG_Use", "0"},
    {"DSIG_TimeStamp", "0"},
    {"DSIG_SertPath", ""},
    {"DSIG_KeyPath", ""},
    {"DSIG_Digest", "1"},
    {"T1Terminal", "0"},
    {"T1Sort", "1"},
    {"T1UseOTFamilyName", "0"},
    {"T1UseOTStyleName", "0"},
    {"T1Encoding", "2"},
    {"T1Decompose", "0"},
    {"T1MatchEncoding", "1"},
    {"T1PFM", "1"},
    {"T1AFM", "1"},
    {"T1FSType", "0"},
    {"T1Autohint", "3"},
    {"T1Unicode", "1"},
    {"T1UseOS2", "0"},
    {"T1UseTrademarkName", "0"},
    {"T1ExportEncoding", "0"},
    {"T1ExportCompatibleCyrillic", "0"},
    {"FontSmallName", "Small Fonts"},
    {"FontSmallSize", "70"},
    {"FontDialogName", "Microsoft Sans Serif"},
    {"FontDialogSize", "80"},
    {"FontRulerName", "Small Fonts"},
    {"FontRulerSize", "55"},
    {"FontPanelName", "Microsoft Sans Serif"},
    {"FontPanelSize", "70"},
    {"FontTableName", "Microsoft Sans Serif"},
    {"FontTableSize", "70"},
    {"FontFixedName", "Microsoft Sans Serif"},
    {"FontFixedSize", "70"},
    {"OutputFontName", "Lucida Console"},
    {"MacroFontName", "Courier New"},
    {"NamesFileName", "STANDARD.NAM"},
    {"RangesFileName", "uranges.dat"},
};

}  // namespace

TEST(Options, EveryKeyHasItsDefault) {
  OPTIONS o;
  // These five keys exist but have defaults that depend on the environment or are unset, so they
  // join the expected names here rather than through kDefaults.
  std::set<std::string> expectedKeys{"CustomDict", "ApplicationPathPC", "ApplicationPathUser", "SharedPathPC",
                                     "SharedPathUser"};
  for (const auto& d : kDefaults) {
    SCOPED_TRACE(d.key);
    expectedKeys.insert(d.key);
    // Every table key must be reachable by name; ASSERT stops this iteration before FieldReal
    // could dereference null.
    const OPTIONS::Key* k = OPTIONS::FindKey(d.key);
    ASSERT_NE(k, nullptr);
    std::string v = d.value;
    switch (k->kind) {
      case OPTIONS::Kind::Text: EXPECT_EQ(FieldText(o, *k), v); break;
      case OPTIONS::Kind::RealX10000:
      case OPTIONS::Kind::RealX1000:
      // The scaled and text reals are compared as doubles within 1e-13, since the table holds
      // their decimal form.
      case OPTIONS::Kind::RealText: EXPECT_NEAR(FieldReal(o, d.key), std::strtod(v.c_str(), nullptr), 1e-13); break;
      // Integer kinds are parsed with base 0, narrowed to int32 and printed in decimal to match
      // FieldText, e.g. "0xFFFFFF" becomes "16777215".
      default: EXPECT_EQ(FieldText(o, *k), std::to_string(int32_t(std::strtoll(v.c_str(), nullptr, 0))));
    }
  }
  std::set<std::string> actualKeys;
  // insert returns false in .second for a name already seen, so a duplicate key fails here.
  for (const OPTIONS::Key& k : OPTIONS::Keys()) EXPECT_TRUE(actualKeys.insert(k.name).second) << k.name;
  // The key list must equal the table's names plus the five extras, with nothing more or less.
  EXPECT_EQ(actualKeys, expectedKeys);
  // Together with the set check this pins the table at 330 distinct keys.
  EXPECT_EQ(OPTIONS::Keys().size(), 330u);

  // No dictionary by default, which Save writes as "*".
  EXPECT_FALSE(o.CustomDict.has_value());
  // The password field exists and starts empty, though FindKey cannot reach it.
  EXPECT_STREQ(o.DSIG_Password, "");
  // A few as the numbers they are.
  EXPECT_EQ(o.ChartStyle, 2547);
  // 0x3B07 is 3*4096 + 11*256 + 7 = 15111.
  EXPECT_EQ(o.TTHHintingOptions, 15111);
  EXPECT_EQ(o.LockStyleEx, 1536);
  EXPECT_EQ(o.SamplePPM1, 0x7FFFFC0);
  EXPECT_EQ(o.ExpandKernFlags, 53);
  // Comparing 5 bytes also checks the NUL right after the four characters.
  EXPECT_EQ(std::memcmp(o.VendorCode, "quor", 5), 0);
  // The default brush vector is the unit vector of (3, 2), which is 3/sqrt(13) and 2/sqrt(13).
  EXPECT_DOUBLE_EQ(o.PaintBrushVectorX, 3 / std::sqrt(13.0));
  EXPECT_DOUBLE_EQ(o.PaintBrushVectorY, 2 / std::sqrt(13.0));
  // The fields that are never stored.
  EXPECT_EQ(o.TracingAvailable, 1);
  EXPECT_EQ(o.ATMAvailable, 0);
  EXPECT_EQ(o.ToolbarsInMainFrame, 1);
  EXPECT_EQ(o.VudoVudezTolerance, 3);
  EXPECT_STREQ(o.FontSmallestName, "Small Fonts");
  EXPECT_EQ(o.FontSmallestSize, 60);
}

TEST(Options, FolderDefaults) {
  // The old value is copied so it can be restored after the test.
  const char* old = getenv("XDG_DATA_HOME");
  std::string saved = old ? old : "";
  // With XDG_DATA_HOME set, the user folders are built under it before the constructor runs.
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  OPTIONS o;
  // The tests run inside the build tree: the program's data folder is data/
  // of the source tree.
  EXPECT_EQ(std::string(o.ApplicationPathPC), std::string(QUORVIN_SOURCE_DIR) + "/data/");
  EXPECT_EQ(std::string(o.SharedPathPC), std::string(QUORVIN_SOURCE_DIR) + "/data/shared/");
  // The user folder is XDG_DATA_HOME plus "/quorvin/", and the shared folder adds "shared/" to
  // that.
  EXPECT_EQ(std::string(o.ApplicationPathUser), "/xdg/data/quorvin/");
  EXPECT_EQ(std::string(o.SharedPathUser), "/xdg/data/quorvin/shared/");
  // Without XDG_DATA_HOME the user folder comes from HOME plus ".local/share/quorvin/".
  unsetenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  // Checked only for an absolute HOME; a missing trailing slash is supplied before comparing.
  if (home && home[0] == '/') {
    std::string h = home;
    if (h.back() != '/') h += '/';
    EXPECT_EQ(UserDataFolder(), h + ".local/share/quorvin/");
  }
  // Restores the saved value; if the variable was unset before, it stays unset.
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  // An installed binary path does not count as inside the build tree.
  EXPECT_FALSE(IsInBuildTree("/usr/bin/quorvin"));
}

TEST(Options, SaveWritesEveryStoredKeyButEmptyFontNames) {
  OPTIONS o;
  MapProfile p;
  // Defaults only, so the count and the values below are the defaults as saved.
  o.Save(p);
  EXPECT_EQ(p.written, 327);  // all 330 keys but the three empty preview font names
  // One commit per Save, after all the writes.
  EXPECT_EQ(p.commits, 1);
  EXPECT_EQ(p.values.count("PreviewFontName"), 0u);
  // An absent dictionary is written as "*", the marker Load turns back into none.
  EXPECT_EQ(std::get<std::string>(p.values["CustomDict"]), "*");
  // Text reals are written with two decimals.
  EXPECT_EQ(std::get<std::string>(p.values["AutohintingHRatio"]), "2.00");
  // Scaled reals are stored as ints: 0.75 * 10000 is 7500, and 0.83205 * 1000 is 832.
  EXPECT_EQ(std::get<int32_t>(p.values["QuickZoomScale"]), 7500);
  EXPECT_EQ(std::get<int32_t>(p.values["PaintBrushVectorX"]), 832);
  // Array-backed keys are written too; this one comes from the fourth metrics panel.
  EXPECT_EQ(std::get<int32_t>(p.values["MetricsShowBar3"]), 1);
  // The password is never written, under any key name.
  for (const auto& [key, value] : p.values) EXPECT_EQ(key.find("DSIG_Password"), std::string::npos);
}

TEST(Options, LoadRules) {
  MapProfile p;
  // Each entry triggers one load rule, checked in the same order below.
  p.values = {
      {"PreviewListWidth", 5},
      {"PaintStyleEx", 0x0F},
      {"PaintBrushVectorX", -1000},
      {"PaintBrushVectorY", 0},
      {"AutohintingHRatio", std::string("1,75")},
      {"AutohintingVRatio", std::string("garbled")},  // no number: unchanged
      {"Template_Path", std::string("")},               // kept when empty
      {"FontDialogName", std::string("")},              // emptied when empty
      {"VendorCode", std::string("ABCDEFG")},           // cut to 4
      {"EditGridX", 0x12345},                           // low 16 bits
      {"DuplicateY", -5},
      {"TrackingMode", -1},
      {"ChartCaptionFontCharSet", 0x1FF},
      {"QuickZoomScale", 12345},
      {"ApplicationPathUser", std::string("/home/u/fonts")},  // gets its '/'
      {"DSIG_Password", std::string("secret")},               // never read
      {"AutoSave", std::string("1")},                         // text where a number is read
      {"CustomDict", std::string("{'a': 1}")},
  };
  OPTIONS o;
  // Preset so the test can show that an empty stored Template_Path does not overwrite it.
  std::strcpy(o.Template_Path, "/keep/me");
  // Preset so the test can show that Load never touches the password.
  std::strcpy(o.DSIG_Password, "typed this session");
  o.Load(p);
  // 5 is raised to 20, so values below that floor are not taken as stored.
  EXPECT_EQ(o.PreviewListWidth, 20);
  // 0x0F loads as 0x07: bit 0x08 is dropped.
  EXPECT_EQ(o.PaintStyleEx, 0x07);
  // -1000 read at the x1000 scale gives -1.0.
  EXPECT_EQ(o.PaintBrushVectorX, -1.0);
  EXPECT_EQ(o.PaintBrushVectorY, 0.0);
  // A comma is accepted as the decimal separator: "1,75" gives 1.75.
  EXPECT_EQ(o.AutohintingHRatio, 1.75);
  // Text with no number leaves the default 2.0.
  EXPECT_EQ(o.AutohintingVRatio, 2.0);
  EXPECT_STREQ(o.Template_Path, "/keep/me");
  // Unlike Template_Path, an empty font name does replace the default.
  EXPECT_STREQ(o.FontDialogName, "");
  EXPECT_STREQ(o.VendorCode, "ABCD");
  // Only the low 16 bits are kept: 0x12345 becomes 0x2345.
  EXPECT_EQ(o.EditGridX, 0x2345);
  EXPECT_EQ(o.DuplicateY, -5);
  // TrackingMode is unsigned 16-bit, so -1 wraps to 0xFFFF, while the signed DuplicateY keeps -5.
  EXPECT_EQ(o.TrackingMode, 0xFFFF);
  // An 8-bit field keeps 0x1FF's low byte, 0xFF.
  EXPECT_EQ(o.ChartCaptionFontCharSet, 0xFF);
  // 12345 read at the x10000 scale gives 1.2345.
  EXPECT_DOUBLE_EQ(o.QuickZoomScale, 1.2345);
  // A trailing '/' is appended to folder paths that lack one.
  EXPECT_STREQ(o.ApplicationPathUser, "/home/u/fonts/");
  EXPECT_STREQ(o.DSIG_Password, "typed this session");
  // A text value under an int key is ignored and the default 0 stays.
  EXPECT_EQ(o.AutoSave, 0);
  EXPECT_EQ(o.CustomDict, std::optional<std::string>("{'a': 1}"));

  // "*" is none; a fresh profile turns none into an empty text.
  p.values = {{"CustomDict", std::string("*")}};
  // Reloading with only CustomDict set shows "*" clearing a dictionary loaded earlier.
  o.Load(p);
  EXPECT_FALSE(o.CustomDict.has_value());
  MapProfile fresh;
  OPTIONS d;
  // A profile with no CustomDict at all gives an empty text, not none, so absence and "*" differ.
  d.Load(fresh);
  EXPECT_EQ(d.CustomDict, std::optional<std::string>(""));
  // A very long dictionary is cut to 32767 characters.
  p.values = {{"CustomDict", std::string(40000, 'x')}};
  o.Load(p);
  // The cap keeps exactly the first 32767 characters.
  EXPECT_EQ(o.CustomDict->size(), 32767u);
}

TEST(Options, ScaledRealsSurviveExtremeValues) {
  OPTIONS o;
  // Each of these values is out of range for the scaled or text encoding.
  o.QuickZoomScale = 1e300;
  o.TracerCurveFit = -1e300;
  o.PaintBrushVectorX = std::nan("");
  o.AutohintingHRatio = INFINITY;
  MapProfile p;
  o.Save(p);
  // Scaled reals saturate: 1e300 * 10000 clamps to INT32_MAX and -1e300 clamps to INT32_MIN.
  EXPECT_EQ(std::get<int32_t>(p.values["QuickZoomScale"]), INT32_MAX);
  EXPECT_EQ(std::get<int32_t>(p.values["TracerCurveFit"]), INT32_MIN);
  // NaN is written as 0.
  EXPECT_EQ(std::get<int32_t>(p.values["PaintBrushVectorX"]), 0);
  // An infinite text real is written as "0.00".
  EXPECT_EQ(std::get<std::string>(p.values["AutohintingHRatio"]), "0.00");
}

// Assign copies every field, including text arrays and the nested metrics panels, but turns an
// empty dictionary into none.
TEST(Options, AssignCopiesEverythingAndEmptyDictBecomesNone) {
  OPTIONS a, b;
  a.CustomDict = "";
  a.AutoSave = 1;
  std::strcpy(a.CacheTTPath, "/opt/cachett");
  a.PaintBrushVectorX = -1;
  a.MetricsPanels[2].ShowTable = 1;
  b.CustomDict = "old";
  b.Assign(a);
  EXPECT_FALSE(b.CustomDict.has_value());
  EXPECT_EQ(b.AutoSave, 1);
  EXPECT_STREQ(b.CacheTTPath, "/opt/cachett");
  EXPECT_EQ(b.PaintBrushVectorX, -1);
  EXPECT_EQ(b.MetricsPanels[2].ShowTable, 1);
  a.CustomDict = "d";
  // The copy constructor keeps a non-empty dictionary as it is.
  OPTIONS c(a);
  EXPECT_EQ(c.CustomDict, std::optional<std::string>("d"));
  // Init returns to the defaults: no dictionary, and AutoSave 0.
  c.Init();
  EXPECT_FALSE(c.CustomDict.has_value());
  EXPECT_EQ(c.AutoSave, 0);
}

TEST(Options, KeysAnImportMayNotSet) {
  // The folder, cache, template and signing paths plus the password are kept on import; the
  // lowercase "cachettpath" shows that the name match ignores case.
  for (const char* k : {"CacheTTPath", "Template_Path", "Template_BDF", "DSIG_SertPath", "DSIG_KeyPath",
                        "DSIG_Password", "ApplicationPathPC", "ApplicationPathUser", "SharedPathPC",
                        "SharedPathUser", "cachettpath"})
    EXPECT_TRUE(OPTIONS::IsKeptOnImport(k)) << k;
  // Their matching on/off switches and ordinary keys may be set by an import.
  for (const char* k : {"CacheTTUse", "Template_Use", "DSIG_Use", "NamesFileName", "AutoSave"})
    EXPECT_FALSE(OPTIONS::IsKeptOnImport(k)) << k;
  // IsKeptOnImport accepts the password, yet FindKey cannot reach it.
  EXPECT_EQ(OPTIONS::FindKey("DSIG_Password"), nullptr);  // not reachable by key
}

TEST(Options, LoadAndSaveWithoutAProfileDoNothing) {
  // With no profile installed, the parameterless Load and Save do nothing.
  SetOptionsProfile(nullptr);
  OPTIONS o;
  o.AutoSave = 1;
  o.Load();
  o.Save();
  // Load left the field as it was, since there was no profile to read.
  EXPECT_EQ(o.AutoSave, 1);
  MapProfile p;
  SetOptionsProfile(&p);
  // GlobalOptions().Save() goes to the installed profile and writes the same 327 keys as a Save of
  // defaults.
  GlobalOptions().Save();
  EXPECT_EQ(p.written, 327);
  // Cleared so no later code keeps a pointer to the local profile.
  SetOptionsProfile(nullptr);
}
