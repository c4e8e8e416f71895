// CSetDlg ("Set Node", template 560): a node's position typed as an offset
// from a base point, as an angle and distance from it, or as an absolute
// position. The caller fills the base and node, runs the dialog and on OK
// reads the node. SET_NODE_VALUES is its arithmetic, apart from the window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/dialog.h"

constexpr UINT IDD_SET_NODE = 560;
constexpr int32_t IDC_SET_LABEL_OFFSET = 1944;
constexpr int32_t IDC_SET_LABEL_ABSOLUTE = 1945;
constexpr int32_t IDC_SET_OFFSET_X = 1533;
constexpr int32_t IDC_SET_OFFSET_Y = 1534;
constexpr int32_t IDC_SET_ANGLE = 1535;
constexpr int32_t IDC_SET_DISTANCE = 1536;
constexpr int32_t IDC_SET_X = 1537;
constexpr int32_t IDC_SET_Y = 1538;
constexpr int32_t IDC_SET_SPIN_OFFSET_X = 1540;
constexpr int32_t IDC_SET_SPIN_ANGLE = 1541;
constexpr int32_t IDC_SET_SPIN_OFFSET_Y = 1542;
constexpr int32_t IDC_SET_SPIN_DISTANCE = 1543;
constexpr int32_t IDC_SET_SPIN_X = 1544;
constexpr int32_t IDC_SET_SPIN_Y = 1545;

// The limit of a typed position: the outline keeps 16-bit points and the
// pointer is held to this range everywhere else.
constexpr int32_t kSetNodeLimit = 10000;

struct SET_NODE_VALUES {
  int32_t baseX = 0, baseY = 0, nodeX = 0, nodeY = 0;
  double angle = 0;     // degrees, from the base to the node
  double distance = 0;  // font units

  // Angle and distance from the base and the node.
  void Update();
  // The edits' handlers: a text that does not parse, or a value equal to
  // the present one (for angle and distance: equal when rounded), changes
  // nothing. Each answers whether the node moved. The node stays within
  // -kSetNodeLimit..kSetNodeLimit.
  bool OffsetX(const std::string& text);
  bool OffsetY(const std::string& text);
  bool Angle(const std::string& text);
  bool Distance(const std::string& text);
  bool X(const std::string& text);
  bool Y(const std::string& text);
};

// Where a window of the size opens near the cursor: 8 pixels right of and
// below it, pulled back so that it and 8 more pixels fit the screen, never
// past the screen's top-left corner.
POINT SetDialogPlace(POINT cursor, SIZE window, SIZE screen);

class CSetDlg : public CDialog {
 public:
  explicit CSetDlg(CWnd* parent = nullptr);

  SET_NODE_VALUES values;
  std::string caption;  // empty keeps the template's title

 protected:
  BOOL OnInitDialog() override;
  void OnChangeOffsetX();
  void OnChangeOffsetY();
  void OnChangeAngle();
  void OnChangeDistance();
  void OnChangeX();
  void OnChangeY();
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateFields();
  void Changed(int32_t id, bool (SET_NODE_VALUES::*handler)(const std::string&));
  bool writing_ = false;
};
