// The outline and hint actions' pages.
#include "actions/pages/outline_pages.h"

#include "platform/host/ddx.h"

void CTR_Remove::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 1438, values.horizontalGuides);
  DDX_Check(dx, 1436, values.horizontalHints);
  DDX_Check(dx, 1439, values.verticalGuides);
  DDX_Check(dx, 1437, values.verticalHints);
  DDX_Check(dx, 1440, values.links);
}

void CTR_Reverse::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, 1548, values.button); }

void CTR_Optimize::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, 1727, values.simplify);
  DDX_CBIndex(dx, 1728, values.align);
}

void CTR_Cleanup::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 2306, values.extremes);
  DDX_Check(dx, 2307, values.simplify);
  DDX_Text(dx, 2305, values.level);
}
