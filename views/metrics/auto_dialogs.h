// The metrics window's option dialogs: DAKG (automatic kerning), DAMG
// (automatic spacing) and DRESET (what Reset Kerning resets). Each fills a
// parameter record on OK and changes nothing in the font. The values the
// user typed into DAKG stay for the run of the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/dialog.h"
#include "render/glyph_profile.h"

// Tightness entries: "Very Tight" .. "Very Loose", then "Custom".
inline constexpr int32_t kTightnessCustom = 5;

// The white to leave between glyphs for a base value (0 counts as 500),
// or the custom value.
int32_t AutoKernDistance(int32_t base, int32_t tightness, int32_t custom);
// The sidebearing target for a base value (0 counts as 500); the custom
// values are the caller's.
int32_t AutoMetricsTarget(int32_t base, int32_t tightness);
// The white weight of an inflation choice 0 .. 4.
double AutoMetricsInflate(int32_t choice);

// A pair list of the data folders' "kerning" sub-folders: its first line
// and its path.
struct PAIR_LIST_FILE {
  std::string title;
  std::string path;
};
// The *.txt files of each folder's "kerning/", folders in the order given
// and files by name; a title met again takes the later file's path.
std::vector<PAIR_LIST_FILE> FindPairListFiles(const std::vector<std::string>& folders);

class DAKG : public CDialog {
 public:
  static constexpr UINT kTemplate = 192;
  enum : int32_t {
    kScope = 1243,
    kList = 1708,
    kRespectClasses = 2138,
    kTightness = 1240,
    kCustom = 1606,
    kKeep = 1241,
    kKeepPercent = 1609,
    kAllowPositive = 1703,
    kMaxPairs = 1706,
    kSmallest = 1707,
  };
  // Kept from one dialog to the next while the program runs.
  struct SETTINGS {
    int32_t respectClasses = 0;
    int32_t custom = 40;
    uint32_t keepPercent = 10;
    uint32_t maxPairs = 1024;
    uint32_t smallest = 10;
  };
  static SETTINGS& Settings();

  explicit DAKG(CWnd* parent = nullptr);

  int32_t base = 100;            // the caller's; 0 counts as 500
  int32_t noCurrentPair = 0;
  std::vector<std::string> paths;  // by entry of the pair-list list
  AUTOKERN_PARAMS params;        // choice in: 1 with a current pair
  int32_t allowPositive = 0;
  int32_t listIndex = -1;
  int32_t keepChoice = 0;
  int32_t scope = 0;
  int32_t tightness = 2;
  // Where the pair lists are looked for; the data folders when empty.
  std::vector<std::string> listFolders;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnKeepPercentFocus();
  void OnCustomFocus();
  void OnListChosen();
  void OnScopeChange();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableRespectClasses();
  int32_t ListEntry() const { return 2 - noCurrentPair; }
};

class DAMG : public CDialog {
 public:
  static constexpr UINT kTemplate = 193;
  enum : int32_t {
    kScope = 1242,
    kTightness = 1239,
    kCustomLeft = 1405,
    kCustomRight = 1406,
    kKeep = 1240,
    kKeepPercent = 1409,
    kInflate = 1241,
  };
  explicit DAMG(CWnd* parent = nullptr);

  int32_t base = 100;
  AUTOMETRICS_PARAMS params;  // choice in: 1 with a current glyph
  uint32_t keepPercent = 0;
  int32_t customLeft = 0;
  int32_t customRight = 0;
  int32_t inflateChoice = 2;
  int32_t keepChoice = 0;
  int32_t scope = 0;
  int32_t tightness = 2;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnKeepPercentFocus();
  void OnCustomFocus();
  DECLARE_MESSAGE_MAP()

 private:
  bool noCurrentGlyph_ = false;
};

class DRESET : public CDialog {
 public:
  static constexpr UINT kTemplate = 201;
  enum : int32_t { kFirstChoice = 1799, kPairLimit = 1806, kThreshold = 1809, kAllMasters = 1868 };
  explicit DRESET(CWnd* parent = nullptr);

  uint32_t pair_limit = 10920;
  uint32_t threshold = 10;
  int32_t reset_choice = -1;  // the caller: 0 with a current pair, else 1
  int32_t all_masters = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnPairLimitFocus();
  void OnThresholdFocus();
  DECLARE_MESSAGE_MAP()
};
