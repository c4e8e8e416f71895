// The Font Info page of alignment zones, master by master, local or
// family, and the dialog that hands the family zones to other open fonts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/fontinfo/font_info_page.h"
#include "platform/host/dialog.h"
#include "ui/qv_buttons.h"

class FONT;
struct PS_HINTING;

// "Hinting Settings": the primary zones (the first the baseline zone) and
// the secondary zones of the current master, in the local or the family
// set. Values reach the font as they are typed; a commit puts each pair of
// every master bottom first and the pairs in order, and refuses zones that
// overlap or touch, naming the zone.
class CTTO_Zones : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27340;
  enum : int32_t {
    kMaster = 1354,
    kLocal = 1356,
    kFamily = 1370,
    kPrimaryList = 1342,
    kPrimaryBottom = 1343,
    kPrimaryTop = 1344,
    kPrimaryAdd = 1345,
    kPrimaryDelete = 1346,
    kSecondaryList = 1347,
    kSecondaryBottom = 1348,
    kSecondaryTop = 1349,
    kSecondaryAdd = 1350,
    kSecondaryDelete = 1351,
    kAuto = 1357,
    kCopyFamily = 1358,
  };
  explicit CTTO_Zones(CWnd* parent);

  struct LIST {
    int32_t pairs[10][2] = {};
    int32_t count = 0;
    int32_t selected = -1;
    int32_t bottom = 0, top = 0;
    int32_t allMasters = 0;  // set by an added zone: what is typed next reaches every master
  };
  int32_t m_master = 0;
  int32_t m_set = 0;  // 0 local, 1 family
  LIST m_lists[2];    // primary, secondary

  void FontToControls() override;
  void ControlsToFont() override;
  int32_t CopyFromFont(FONT* other, int32_t refresh) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnMasterChosen();
  void OnSetChosen();
  void OnPrimarySelected();
  void OnSecondarySelected();
  void OnPrimaryEdited();
  void OnSecondaryEdited();
  void OnPrimaryAdd();
  void OnPrimaryDelete();
  void OnSecondaryAdd();
  void OnSecondaryDelete();
  void OnAuto();
  void OnCopyFamily();
  DECLARE_MESSAGE_MAP()

 private:
  void ListZones(int32_t list);
  void UpdateButtons();
  void Selected(int32_t list);
  void Edited(int32_t list);
  void Add(int32_t list);
  void Delete(int32_t list);
  // Controls into members without the zone check, for the page's own moves.
  bool ReadControls();
  bool ReadShownValues() override { return ReadControls(); }
  bool filling_ = false;
  bool checkZones_ = true;
  CQVButton add_[2], delete_[2];
};

// Where zones break the rules: the set (0 local, 1 family), the list (0
// primary, 1 secondary), the zone's number in its list and the master.
struct ZONE_PROBLEM {
  int32_t set = 0, list = 0, zone = 0, master = 0;
};
// Puts each pair bottom first and orders the pairs of each list by their
// bottoms in the first master (the same order in every master). With
// `apply` 0 the font stays as it was. Answers false with the problem when,
// in some master, a zone overlaps or touches the zone below it among all
// zones of its set.
bool NormalizeZones(FONT& font, int32_t apply, ZONE_PROBLEM* problem);

// The open fonts that take the source's family zones: those with its
// number of masters, or where either has one master.
class CCopyFamilyZonesDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27461;
  enum : int32_t { kList = 1936, kCheckAll = 1989, kUncheckAll = 2140 };
  explicit CCopyFamilyZonesDlg(CWnd* parent) : CDialog(kTemplate, parent) {}
  FONT* m_source = nullptr;
  std::vector<int32_t> m_result;
  int32_t m_row = -1, m_rowFont = -1;
  int32_t CheckedCount() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCheckChange();
  void OnCheckAll();
  void OnUncheckAll();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableButtons();
};

// The source's family zones into the target: the counts, then per master
// (the same number of masters), the source's current instance (a target of
// one master), or the source's first master into every master.
void CopyFamilyZones(const FONT& source, FONT& target);
