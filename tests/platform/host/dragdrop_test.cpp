#include "platform/host/dragdrop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <memory>

#include "platform/host/clipboard.h"
#include "platform/host/host_window.h"
#include "tests/support_host/host_harness.h"

namespace {

using host_test::HostTest;

// A window that records the program's drops and the files dropped on it.
class DropWindow : public CWnd {
 public:
  std::vector<INTERNAL_DROP> drops;
  std::vector<std::string> files;
  POINT filePoint{-1, -1};
  std::string cut;
  uint32_t answer = DROPEFFECT_COPY;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == InternalDropMessage()) {
      drops.push_back(*reinterpret_cast<INTERNAL_DROP*>(lparam));
      return answer;
    }
    if (message == WM_DROPFILES) {
      HDROP drop = reinterpret_cast<HDROP>(wparam);
      UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT k = 0; k < count; ++k) {
        std::string name(DragQueryFile(drop, k, nullptr, 0), '\0');
        DragQueryFile(drop, k, name.data(), UINT(name.size() + 1));
        files.push_back(name);
      }
      char small[5] = {'x', 'x', 'x', 'x', 'x'};
      if (DragQueryFile(drop, 0, small, 5) == 4 && small[4] == '\0') cut = small;
      DragQueryPoint(drop, &filePoint);
      DragFinish(drop);
      return 0;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

// Offers the data to the window as the desktop does: enter, then drop.
bool Drop(CWnd& window, QMimeData* data, QPointF at = QPointF(10, 12)) {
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
    RegisterDropTarget(target.GetSafeHwnd(), {glyph});
  }
  CWnd source;
  DropWindow target;
  UINT glyph = 0, drawing = 0;
};

TEST_F(DragDropTest, ProgramsOwnDragArrivesWithExactBytes) {
  const std::string bytes("A\0glyph\xff", 8);
  std::unique_ptr<QMimeData> data(
      MakeInternalDragData(source.GetSafeHwnd(), glyph, bytes.data(), bytes.size(), DROPEFFECT_COPY));
  ASSERT_TRUE(Drop(target, data.get()));
  ASSERT_EQ(target.drops.size(), 1u);
  const INTERNAL_DROP& d = target.drops[0];
  EXPECT_EQ(d.format, glyph);
  EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), bytes);
  EXPECT_EQ(d.source, source.GetSafeHwnd());
  EXPECT_EQ(d.point.x, 10);
  EXPECT_EQ(d.point.y, 12);

  // A target that refuses leaves the drag unaccepted.
  target.answer = DROPEFFECT_NONE;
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
         d->setData("application/x-quorvin-drag-origin", "0123456789abcdef0123456789abcdef:1:1");
         return d;
       }},
      {"no origin",
       [&] {
         auto* d = new QMimeData;
         std::string framed = FrameClipboardBlock(bytes.data(), bytes.size());
         d->setData(QString::fromStdString(ClipboardMimeType(glyph)), QByteArray::fromStdString(framed));
         return d;
       }},
      {"length lies",
       [&] {
         QMimeData* d = own(glyph, DROPEFFECT_COPY);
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
  EXPECT_TRUE(target.drops.empty());
}

TEST_F(DragDropTest, DroppedFilesArriveAsWmDropFiles) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile("/home/u/Caf\u00e9 Sans.vfb"), QUrl("https://example.org/x.vfb"),
                 QUrl::fromLocalFile("/tmp/b.ttf")});
  // Not accepted before the window asks for files.
  EXPECT_FALSE(Drop(target, data.get()));
  DragAcceptFiles(target.GetSafeHwnd(), 1);
  EXPECT_TRUE(Drop(target, data.get(), QPointF(30, 40)));
  EXPECT_EQ(target.files, (std::vector<std::string>{"/home/u/Caf\xc3\xa9 Sans.vfb", "/tmp/b.ttf"}));
  EXPECT_EQ(target.filePoint.x, 30);
  EXPECT_EQ(target.filePoint.y, 40);
  EXPECT_EQ(PendingDropCount(), 0);
  EXPECT_EQ(target.cut, "/hom");  // a name cut to the buffer still ends in a terminator
  DragAcceptFiles(target.GetSafeHwnd(), 0);
  target.files.clear();
  EXPECT_FALSE(Drop(target, data.get()));
  EXPECT_TRUE(target.files.empty());
}

}  // namespace
