// A cell chart of 20 x 20 cells in a 70 x 100 client (3 columns, 5 rows
// shown) inside a parent window, with the shared view resources and a main
// window that records the chart's notifications.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/messages.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/support_host/host_harness.h"
#include "views/font/cell_chart.h"

namespace chart_test {

// A chart that records what it was told to find.
class TestChart : public CCellChart {
 public:
  std::vector<std::string> typed;
  void OnTypedText(const char* text) override { typed.emplace_back(text); }
};

inline DWORD gNow = 0;
inline DWORD TestClock() { return gNow; }

class ChartTest : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    host_test::CreateShown(main, RECT{0, 0, 400, 300});
    SetMainWindow(main.GetSafeHwnd());
    gNow = 100000;
    chart.SetClock(&TestClock);
    ASSERT_TRUE(chart.Create("chart", WS_VISIBLE, RECT{10, 10, 80, 110}, &main));
    chart.RecalcLayout();
    ::SetFocus(chart.GetSafeHwnd());
    host_test::RunUntilIdle();
  }
  void TearDown() override {
    chart.DestroyWindow();
    SetMainWindow(nullptr);
    main.DestroyWindow();
    SetViewResources(nullptr);
    resources.reset();
    HostTest::TearDown();
  }
  void Cells(int32_t n) {
    chart.SetCellCount(n, true, true);
    host_test::RunUntilIdle();
  }
  // The centre of a cell as shown now.
  POINT At(int32_t cell) {
    RECT r;
    chart.GetCellRect(cell, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  std::vector<int32_t> Selected() {
    std::vector<int32_t> cells;
    for (int32_t i = 0; i < chart.cell_count; ++i)
      if (chart.IsSelected(i)) cells.push_back(i);
    return cells;
  }
  size_t Notifications() { return main.LogOf(QVGLYPHS_SELCHANGED).size(); }
  HWND H() { return chart.GetSafeHwnd(); }

  std::unique_ptr<VIEW_RESOURCES> resources;
  host_test::LoggedWindow main;
  TestChart chart;
};

}  // namespace chart_test
