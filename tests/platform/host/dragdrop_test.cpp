/*
 * Tests the host's drag and drop through Qt drag events sent straight to a window's widget. The
 * program's own drag data, made by MakeInternalDragData, is delivered as InternalDropMessage
 * carrying an INTERNAL_DROP. The drop is accepted only when the target registered that format and
 * returns an effect other than none. Data from another origin, data with no origin and data with a
 * malformed block are refused. Dropped local files arrive as WM_DROPFILES only while
 * DragAcceptFiles is on. The drag image is checked step by step for its screen rectangle and
 * visibility.
 */
#include "platform/host/dragdrop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <functional>
#include <memory>

#include "platform/host/clipboard.h"
#include "platform/host/drag_image.h"
#include "platform/host/host_window.h"
#include "platform/host/image_list.h"
#include "tests/support_host/host_harness.h"

namespace {

using host_test::HostTest;

// A window that records the program's drops and the files dropped on it.
class DropWindow : public CWnd {
 public:
  // Each InternalDropMessage copies the INTERNAL_DROP that lparam points to.
  std::vector<INTERNAL_DROP> drops;
  std::vector<std::string> files;
  POINT filePoint{-1, -1};
  std::string cut;
  // This is returned as the drop's effect, and DROPEFFECT_NONE makes Drop report a refusal.
  uint32_t answer = DROPEFFECT_COPY;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == InternalDropMessage()) {
      drops.push_back(*reinterpret_cast<INTERNAL_DROP*>(lparam));
      return answer;
    }
    if (message == WM_DROPFILES) {
      HDROP drop = reinterpret_cast<HDROP>(wparam);
      // An index of 0xFFFFFFFF asks for the number of files. With a null buffer, each call for a
      // single file gives its length without the terminator, so the copy is given size + 1 to fit
      // it.
      UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT k = 0; k < count; ++k) {
        std::string name(DragQueryFile(drop, k, nullptr, 0), '\0');
        DragQueryFile(drop, k, name.data(), UINT(name.size() + 1));
        files.push_back(name);
      }
      // The buffer is prefilled with 'x', so a result of 4 with a '\0' in the fifth slot shows
      // that a cut name still ends in a terminator, for example "/hom".
      char small[5] = {'x', 'x', 'x', 'x', 'x'};
      if (DragQueryFile(drop, 0, small, 5) == 4 && small[4] == '\0') cut = small;
      DragQueryPoint(drop, &filePoint);
      // Releasing the handle is what brings PendingDropCount back to 0.
      DragFinish(drop);
      return 0;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

// Offers the data to the window as the desktop does: enter, then drop.
bool Drop(CWnd& window, QMimeData* data, QPointF at = QPointF(10, 12)) {
  // Enter and drop are sent synchronously. RunUntilIdle then delivers anything posted, and the
  // result is true only if both events were accepted.
  QWidget* widget = window.GetHostWindow()->widget.data();
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &enter);
  bool entered = enter.isAccepted();
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &drop);
  host_test::RunUntilIdle();
  return entered && drop.isAccepted();
}

class DragDropTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host_test::CreateShown(source, RECT{0, 0, 100, 100});
    host_test::CreateShown(target, RECT{120, 0, 220, 100});
    glyph = RegisterClipboardFormat("QV Glyph");
    drawing = RegisterClipboardFormat("QV Drawing");
    // Only glyph is registered here, so data in the drawing format is refused.
    RegisterDropTarget(target.GetSafeHwnd(), {glyph});
  }
  CWnd source;
  DropWindow target;
  UINT glyph = 0, drawing = 0;
};

TEST_F(DragDropTest, ProgramsOwnDragArrivesWithExactBytes) {
  // The explicit length keeps the embedded NUL and the 0xff byte, and the test checks that they
  // arrive unchanged.
  const std::string bytes("A\0glyph\xff", 8);
  std::unique_ptr<QMimeData> data(
      MakeInternalDragData(source.GetSafeHwnd(), glyph, bytes.data(), bytes.size(), DROPEFFECT_COPY));
  ASSERT_TRUE(Drop(target, data.get()));
  ASSERT_EQ(target.drops.size(), 1u);
  const INTERNAL_DROP& d = target.drops[0];
  EXPECT_EQ(d.format, glyph);
  EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), bytes);
  EXPECT_EQ(d.source, source.GetSafeHwnd());
  // The point is the one Drop defaults to, (10, 12).
  EXPECT_EQ(d.point.x, 10);
  EXPECT_EQ(d.point.y, 12);

  // A target that refuses leaves the drag unaccepted.
  target.answer = DROPEFFECT_NONE;
  // The target now answers DROPEFFECT_NONE, so the same kind of drag is not accepted.
  std::unique_ptr<QMimeData> again(
      MakeInternalDragData(source.GetSafeHwnd(), glyph, bytes.data(), bytes.size(), DROPEFFECT_COPY));
  EXPECT_FALSE(Drop(target, again.get()));
}

TEST_F(DragDropTest, DragsNotFromThisProcessOrNotWholeAreRefused) {
  const std::string bytes = "glyph";
  auto own = [&](UINT format, uint32_t allowed) {
    return MakeInternalDragData(source.GetSafeHwnd(), format, bytes.data(), bytes.size(), allowed);
  };
  struct Case {
    const char* what;
    std::function<QMimeData*()> make;
  };
  const Case cases[] = {
      {"another process's token",
       [&] {
         QMimeData* d = own(glyph, DROPEFFECT_COPY);
         // This replaces the origin entry with a token that does not belong to this process.
         d->setData("application/x-quorvin-drag-origin", "0123456789abcdef0123456789abcdef:1:1");
         return d;
       }},
      {"no origin",
       [&] {
         auto* d = new QMimeData;
         // This block is framed correctly but carries no origin entry at all.
         std::string framed = FrameClipboardBlock(bytes.data(), bytes.size());
         d->setData(QString::fromStdString(ClipboardMimeType(glyph)), QByteArray::fromStdString(framed));
         return d;
       }},
      {"length lies",
       [&] {
         QMimeData* d = own(glyph, DROPEFFECT_COPY);
         // This block is replaced with one whose stated length does not match the bytes that
         // follow.
         d->setData(QString::fromStdString(ClipboardMimeType(glyph)), QByteArray("\x09\0\0\0glyph", 9));
         return d;
       }},
      {"a format the window does not take", [&] { return own(drawing, DROPEFFECT_COPY); }},
      {"no effect allowed", [&] { return own(glyph, DROPEFFECT_NONE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<QMimeData> data(c.make());
    EXPECT_FALSE(Drop(target, data.get()));
  }
  // None of the five cases reached the window's procedure.
  EXPECT_TRUE(target.drops.empty());
}

TEST_F(DragDropTest, DroppedFilesArriveAsWmDropFiles) {
  auto data = std::make_unique<QMimeData>();
  // The non-local URL is left out of the files. The accented name arrives as UTF-8, with é as
  // \xc3\xa9.
  data->setUrls({QUrl::fromLocalFile("/home/u/Caf\u00e9 Sans.vfb"), QUrl("https://example.org/x.vfb"),
                 QUrl::fromLocalFile("/tmp/b.ttf")});
  // Not accepted before the window asks for files.
  EXPECT_FALSE(Drop(target, data.get()));
  // From here on the window takes files, so the same data is accepted.
  DragAcceptFiles(target.GetSafeHwnd(), 1);
  EXPECT_TRUE(Drop(target, data.get(), QPointF(30, 40)));
  EXPECT_EQ(target.files, (std::vector<std::string>{"/home/u/Caf\xc3\xa9 Sans.vfb", "/tmp/b.ttf"}));
  EXPECT_EQ(target.filePoint.x, 30);
  EXPECT_EQ(target.filePoint.y, 40);
  EXPECT_EQ(PendingDropCount(), 0);
  EXPECT_EQ(target.cut, "/hom");  // a name cut to the buffer still ends in a terminator
  // Switching file dropping off again makes the same data be refused with nothing delivered.
  DragAcceptFiles(target.GetSafeHwnd(), 0);
  target.files.clear();
  EXPECT_FALSE(Drop(target, data.get()));
  EXPECT_TRUE(target.files.empty());
}

// The picture is 20 by 12 with its hot spot at (8, 8), so its top-left is the pointer minus (8,
// 8). Entering the screen at (100, 50) gives (92, 42). After entering a window, points are
// relative to that window, so (10, 20) gives windowRect.left + 2 and windowRect.top + 12.
TEST_F(DragDropTest, DragImageFollowsThePointerWithItsHotSpotOnIt) {
  BITMAPINFO info = TopDownDib32(20, 12);
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(DragImageMove(1, 1));  // no drag yet
  ASSERT_TRUE(BeginDragImage(picture, 8, 8));
  DeleteObject(picture);  // the drag keeps its own copy
  EXPECT_FALSE(BeginDragImage(picture, 0, 0));  // one at a time
  BOOL shown = 1;
  // Right after BeginDragImage the image exists but is not shown until an enter.
  ASSERT_TRUE(GetDragImage(nullptr, nullptr, &shown));
  EXPECT_FALSE(shown);

  CWnd window;
  host_test::CreateShown(window, RECT{200, 100, 400, 300});
  RECT windowRect;
  window.GetWindowRect(&windowRect);
  struct Step {
    const char* what;
    std::function<BOOL()> act;
    POINT topLeft;  // on the screen
    bool shown;
  };
  const Step steps[] = {
      {"enter the screen", [] { return DragImageEnter(nullptr, 100, 50); }, {92, 42}, true},
      {"move", [] { return DragImageMove(130, 70); }, {122, 62}, true},
      {"enter a window", [&] { return DragImageEnter(window.GetSafeHwnd(), 10, 20); },
       {windowRect.left + 2, windowRect.top + 12}, true},
      {"hide while repainting", [] { return DragImageShowNolock(0); }, {windowRect.left + 2, windowRect.top + 12}, false},
      {"move hidden", [] { return DragImageMove(30, 40); }, {windowRect.left + 22, windowRect.top + 32}, false},
      {"show", [] { return DragImageShowNolock(1); }, {windowRect.left + 22, windowRect.top + 32}, true},
      {"leave", [&] { return DragImageLeave(window.GetSafeHwnd()); }, {windowRect.left + 22, windowRect.top + 32},
       false},
  };
  for (const Step& step : steps) {
    EXPECT_TRUE(step.act()) << step.what;
    RECT r;
    ASSERT_TRUE(GetDragImageScreenRect(&r));
    EXPECT_EQ(r.left, step.topLeft.x) << step.what;
    EXPECT_EQ(r.top, step.topLeft.y) << step.what;
    // The rectangle's size stays 20 by 12 at every step.
    EXPECT_EQ(r.right - r.left, 20) << step.what;
    EXPECT_EQ(r.bottom - r.top, 12) << step.what;
    POINT position, hotspot;
    ASSERT_TRUE(GetDragImage(&position, &hotspot, &shown));
    EXPECT_EQ(bool(shown), step.shown) << step.what;
    EXPECT_EQ(hotspot.x, 8);
  }
  EndDragImage();
  // After EndDragImage there is no drag image to query.
  EXPECT_FALSE(GetDragImage(nullptr, nullptr));
  // Not a 32-bit picture: no drag.
  EXPECT_FALSE(BeginDragImage(nullptr, 0, 0));
  // An image list's picture, by index.
  CImageList list;
  ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32, 1, 1));
  picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_EQ(list.Add(picture, CLR_NONE), 0);
  DeleteObject(picture);
  // The list holds one picture, so index 1 is refused.
  EXPECT_FALSE(BeginDragImage(list, 1, 8, 8));
  ASSERT_TRUE(BeginDragImage(list, 0, 8, 8));
  RECT r;
  ASSERT_TRUE(GetDragImageScreenRect(&r));
  // The width is the list's cell width of 16, not the 20 pixels of the picture added.
  EXPECT_EQ(r.right - r.left, 16);
  EndDragImage();
}

}  // namespace
