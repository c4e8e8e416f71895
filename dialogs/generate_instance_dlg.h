// CGenerateInstanceDlg: picks a position in a multiple-master font's design
// space, from the rows or from the known positions (each master alone and
// the font's named instances), over a preview blended there. On OK the
// command makes a new one-master font at the preview's design vector.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/design_rows.h"
#include "model/geometry/weights.h"
#include "platform/host/dialog.h"

class CFontPreview;
class FONT;

class CGenerateInstanceDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 405;
  enum : int32_t { kHeading = 1944, kPreview = 1329, kKnown = 2137, kUseName = 2149 };
  // QVFRAME_QUERY's sub-code for the design position of the frontmost
  // glyph or metrics window (lparam four doubles; answer 1 when filled).
  static constexpr WPARAM kQueryDesignPosition = 9;

  explicit CGenerateInstanceDlg(CWnd* parent = nullptr);
  ~CGenerateInstanceDlg() override;

  void SetFont(FONT* font) { font_ = font; }

  std::string instanceName;  // after OK
  int32_t useStyleName = 1;
  WEIGHTVECTOR designVector;  // the preview's, after OK

  // The positions behind the list's entries 1 on.
  const std::vector<std::array<double, 4>>& KnownPositions() const { return positions_; }
  CDesignRows& Rows() { return rows_; }
  CFontPreview* Preview() { return preview_.get(); }
  // The entry whose position equals the rows' values, 0 for none.
  int32_t MatchKnownInstance() const;

  // The instance as the command makes it: the font at the dialog's design
  // vector, named by the dialog's name when the check box asks for it.
  // Null when the model refuses.
  static std::unique_ptr<FONT> MakeInstance(const FONT& font, const CGenerateInstanceDlg& dialog);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnKnownChosen();
  void OnHScroll(UINT code, UINT pos, CWnd* bar);
  void OnFieldChanged(UINT id);
  LRESULT OnCtlColorEdit(WPARAM dc, LPARAM edit);
  DECLARE_MESSAGE_MAP()

 private:
  void BuildRows();
  void PositionChanged(int32_t row);
  void ShowPosition(const double position[4]);
  FONT* font_ = nullptr;
  std::vector<std::array<double, 4>> positions_;
  std::vector<std::string> names_;  // per known position: the stored instance name, or empty
  std::unique_ptr<CFontPreview> preview_;
  CDesignRows rows_;
  HFONT bold_ = nullptr;
  bool filling_ = false;
};
