// CKerningAssistance: the modal "OpenType Kerning Assistance" dialog. Every
// kerning class ("_" name with an existing key glyph) is listed twice: in
// the first list (the pair's left glyph) and in the second (its right
// glyph); a tick makes it a class of that side. The dialog shows the key
// glyphs' kerning, a strip of the two selected classes' members
// (CKerningClassPreview), edits and adds classes, reads and writes class
// files (.keq too), checks the classes for overlaps, compresses pairs into
// class kerning and rebuilds the "kern" feature. "&Save" stores the ticks
// into the font's class flags; "Cancel" does not, while class texts,
// imported classes and the conversions stay.
#pragma once
#include <cstdint>
#include <string>

#include "model/containers/exarray.h"
#include "model/font/class_flags.h"
#include "platform/host/dialog.h"
#include "platform/host/list_view.h"
#include "platform/host/wnd.h"
#include "ui/qv_buttons.h"
#include "ui/qv_toolbar.h"
#include "views/metrics/drag_strip.h"

class FONT;
class CKerningAssistance;

// The background of a class row from its marks: RGB(255, 128, 128) for an
// overlap (2), the tooltip colour for a kerned key glyph (1), else
// CLR_DEFAULT.
COLORREF ClassRowBackground(uint16_t marks);

// A class list that colours each row from the marks of its class (its row's
// item data indexes the panel's records).
class CClassKerningListCtrl : public CListCtrl {
 public:
  const EXARRAY<CLASS_KERNING_FLAGS>* records = nullptr;
  bool firstSide = true;  // the first-list marks, else the second-list ones

 protected:
  bool OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
};

// The strip of the two selected classes: the key pair with its kerning,
// then the members in pairs, spaced with the key pair's kerning when the
// classes kern on their sides; right to left on request.
class CKerningClassPreview : public CDragStrip {
 public:
  explicit CKerningClassPreview(CKerningAssistance* owner) : owner_(owner) {}

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  CKerningAssistance* owner_;
};

class CKerningAssistance : public CDialog {
 public:
  static constexpr UINT kTemplate = 27365;
  static constexpr UINT kToolBar = 611;
  enum : int32_t {
    kMasterLabel = 2041,
    kMaster = 2040,
    kFirstList = 2017,
    kSecondList = 1473,
    kStripFrame = 2039,
    kKerningLabel = 1959,
    kClassText = 2072,
    kApplyText = 2073,
    kNewClass = 1975,
    kExpand = 1768,
    kCompress = 1769,
    kUpdateFeature = 3,
  };
  enum : UINT {
    kCmdOpen = 33608,
    kCmdSave = 33609,
    kCmdCheckFirst = 33668,
    kCmdUncheckFirst = 33669,
    kCmdCheckSecond = 33670,
    kCmdUncheckSecond = 33671,
    kCmdOverlap = 33665,
    kCmdRightToLeft = 33363,
  };
  enum class Side { None, First, Second };

  explicit CKerningAssistance(CWnd* parent = nullptr);

  FONT* font = nullptr;          // borrowed; none: everything does nothing
  int32_t preselected = -1;      // class to select when the lists fill
  int32_t firstRow = -1, secondRow = -1;
  int32_t master = 0;
  Side focusSide = Side::None;
  int32_t updateLock = 1;
  std::string classText;
  std::string kerningText;
  EXARRAY<CLASS_KERNING_FLAGS> records;

  void FillLists();
  void SelectFirstClass(int32_t cls);
  void SelectSecondClass(int32_t cls);
  void MarkFirstClasses();
  void MarkSecondClasses();
  void UpdateKerningText();
  void SortList(bool first);
  void ReadCheckBoxes();
  void StoreClassFlags();
  void NewClass();
  void ApplyClassText();
  // Reads a class file (or a .keq file) into the font; false, with the
  // user told the file and line, when it cannot be read: the font is then
  // unchanged.
  bool ImportClassData(const std::string& path);
  // Writes every class with its flags through a temporary file; false with
  // the user told when it cannot be written (the old file stays).
  bool ExportClassData(const std::string& path);
  void CheckOverlap();
  // Asks, then removes members' pairs that their class pair covers (equal
  // values in every master); true when done (the dialog then ends 1768).
  bool CompressKerning();
  // Rebuilds the "kern" feature text (asking before replacing one); the
  // dialog then ends with 3.
  void UpdateKernFeature();
  // The rows' class indexes and ticks, for the owner and tests.
  CClassKerningListCtrl& FirstList() { return first_; }
  CClassKerningListCtrl& SecondList() { return second_; }
  CKerningClassPreview& Preview() { return preview_; }
  CQVToolBar& ToolBar() { return toolBar_; }
  // The class a row stands for (-1 for none).
  int32_t RowClass(const CListCtrl& list, int32_t row) const;
  // The ticked-row count of a list (a row counts unless unticked).
  int32_t TickedRows(const CListCtrl& list) const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnColumnClick(NMHDR* header, LRESULT* result);
  void OnDoubleClick(NMHDR* header, LRESULT* result);
  void OnFirstFocus(NMHDR* header, LRESULT* result);
  void OnSecondFocus(NMHDR* header, LRESULT* result);
  void OnMasterChange();
  void OnApplyText();
  void OnNewClass();
  void OnExpand();
  void OnCompress();
  void OnUpdateFeature();
  void OnOpen();
  void OnSave();
  void OnCheckAll(UINT id);
  void OnOverlap();
  void OnRightToLeft();
  void OnUpdateOpen(CCmdUI* ui);
  void OnUpdateSave(CCmdUI* ui);
  void OnUpdateCheck(CCmdUI* ui);
  void OnUpdateOverlap(CCmdUI* ui);
  void OnUpdateRightToLeft(CCmdUI* ui);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CKerningClassPreview;
  CClassKerningListCtrl& ListOf(bool first) { return first ? first_ : second_; }
  int32_t& RowOf(bool first) { return first ? firstRow : secondRow; }
  int32_t FindRow(const CListCtrl& list, int32_t cls) const;
  void MakeCurrent(bool first, int32_t row);
  void ShowClassText(int32_t cls);
  void RowChanged(bool first, const NMLISTVIEW& change);
  void RepaintStrip();
  std::string Label(int32_t cls) const;
  void SetItemText(int32_t id, const char* text);

  CClassKerningListCtrl first_, second_;
  CKerningClassPreview preview_;
  CQVToolBar toolBar_;
  CQVButton apply_, new_;
};
