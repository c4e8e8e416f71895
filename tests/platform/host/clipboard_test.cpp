/*
 * Tests the host clipboard layer, which serves Windows-style clipboard calls through the Qt
 * clipboard. The fixture creates a shown, logged window to act as clipboard owner. Put drives the
 * layer through the open, empty, set and close order the API needs. PutForeign bypasses the layer
 * and writes raw bytes to QClipboard under the format's mime type, the way another program would.
 * The tests cover registered formats, exact byte round trips, refusal of blocks whose length
 * disagrees with their data, Windows-1252 text, DIB bitmaps and ownership notices.
 */
#include "platform/host/clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <set>

#include "model/font/font.h"
#include "model/font/glyph_collection.h"
#include "model/glyph/glyph.h"
#include "tests/model/glyph/glyph_fixture.h"
#include "tests/support_host/host_harness.h"

namespace {

using host_test::HostTest;

// The program's registered formats.
const char* const kFormats[] = {"QV Glyph Collection", "QV4 Glyph Collection", "QV Glyph Selection",
                                "QV Glyph", "QV Drawing", "QV Component", "QV Components", "QV Text",
                                "Encapsulated PostScript", "Adobe AI3"};

class ClipboardTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    owner_.reset(new host_test::LoggedWindow);
    host_test::CreateShown(*owner_, RECT{0, 0, 50, 50});
  }
  void TearDown() override {
    owner_.reset();
    HostTest::TearDown();
  }
  // The clipboard is closed even when emptying or setting fails, so it is not left open for later
  // calls. Success needs both the set and the close.
  bool Put(UINT format, const std::vector<uint8_t>& bytes) {
    if (!OpenClipboard(owner_->GetSafeHwnd())) return false;
    bool ok = EmptyClipboard() && SetClipboardData(format, bytes.data(), bytes.size());
    return CloseClipboard() && ok;
  }
  // What another program would put there: raw bytes under the mime type.
  void PutForeign(UINT format, const QByteArray& raw) {
    auto* data = new QMimeData;
    // QClipboard takes ownership of the QMimeData, so it is not deleted here.
    data->setData(QString::fromStdString(ClipboardMimeType(format)), raw);
    QGuiApplication::clipboard()->setMimeData(data);
  }
  std::unique_ptr<host_test::LoggedWindow> owner_;
};

TEST_F(ClipboardTest, RegisteredFormatsAreStableAndTravelAsTheirOwnMimeTypes) {
  std::set<UINT> seen;
  // Each name must get an ID in the registered range from 0xC000 up. Registering it again gives
  // the same ID, the name reads back, and no two names share an ID.
  for (const char* name : kFormats) {
    UINT f = RegisterClipboardFormat(name);
    EXPECT_GE(f, 0xC000u) << name;
    EXPECT_EQ(RegisterClipboardFormat(name), f) << name;
    EXPECT_EQ(GetClipboardFormatName(f), name);
    EXPECT_TRUE(seen.insert(f).second) << name;
  }
  EXPECT_EQ(ClipboardMimeType(RegisterClipboardFormat("QV4 Glyph Collection")),
            "application/x-quorvin-qv4-glyph-collection");
  // An empty name is refused with 0.
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
}

TEST_F(ClipboardTest, GlyphCollectionBlockRoundTripsWithExactBytes) {
  FONT font(0);
  font.info.upm = 1000;
  GLYPH g(1);
  g.SetName("A", 0);
  glyph_test::AddSquare(g, 10, 0, 100);
  GLYPH_COLLECTION source;
  source.AddGlyph(&g, 65);
  int32_t length = 0;
  std::unique_ptr<uint8_t[]> block = source.Write(&length, GlyphCollectionModuleToken(), &font);
  ASSERT_NE(block, nullptr);
  std::vector<uint8_t> bytes(block.get(), block.get() + length);

  UINT format = RegisterClipboardFormat("QV4 Glyph Collection");
  ASSERT_TRUE(Put(format, bytes));
  EXPECT_TRUE(IsClipboardFormatAvailable(format));
  // Only the format that was put is offered, not its older sibling.
  EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("QV Glyph Collection")));
  std::vector<uint8_t> back;
  ASSERT_TRUE(GetClipboardData(format, back));
  EXPECT_EQ(back, bytes);
  GLYPH_COLLECTION pasted;
  // The pasted block must parse with the same module token and font that wrote it and yield the
  // one glyph.
  EXPECT_EQ(pasted.Read(back.data(), int32_t(back.size()), GlyphCollectionModuleToken(), &font),
            GLYPH_COLLECTION_OK);
  EXPECT_EQ(pasted.glyphs.count, 1);
}

TEST_F(ClipboardTest, BytesWithZerosAndEmptyBlocksKeepTheirLength) {
  UINT format = RegisterClipboardFormat("QV Drawing");
  for (const std::vector<uint8_t>& bytes :
       {std::vector<uint8_t>{}, std::vector<uint8_t>{0, 0, 0}, std::vector<uint8_t>{0xFF, 0, 0x80, 0, 1}}) {
    ASSERT_TRUE(Put(format, bytes));
    // The output starts non-empty, so the empty block's case proves that a successful get replaces
    // it. Embedded zeros must not shorten the data.
    std::vector<uint8_t> back{9, 9};
    ASSERT_TRUE(GetClipboardData(format, back));
    EXPECT_EQ(back, bytes);
  }
}

TEST_F(ClipboardTest, BlockWhoseLengthLiesIsRefusedAndLeavesTheOutputAlone) {
  UINT format = RegisterClipboardFormat("QV Glyph");
  struct Case {
    const char* what;
    QByteArray raw;
  };
  // Each raw block's leading length field disagrees with the bytes that follow, or is itself cut
  // short, or there is no data at all.
  const Case cases[] = {
      {"longer than sent", QByteArray("\x08\0\0\0abcd", 8)},
      {"shorter than sent", QByteArray("\x02\0\0\0abcd", 8)},
      {"length cut", QByteArray("\x02\0", 2)},
      {"huge", QByteArray("\xff\xff\xff\xff" "abcd", 8)},
      {"nothing", QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutForeign(format, c.raw);
    EXPECT_FALSE(IsClipboardFormatAvailable(format));
    // A refused get must leave the output exactly as it was, here the single 7.
    std::vector<uint8_t> out{7};
    EXPECT_FALSE(GetClipboardData(format, out));
    EXPECT_EQ(out, std::vector<uint8_t>{7});
  }
  // Here the length field matches the payload, and only the payload comes back.
  PutForeign(format, QByteArray("\x04\0\0\0abcd", 8));
  std::vector<uint8_t> out;
  EXPECT_TRUE(GetClipboardData(format, out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "abcd");
}

TEST_F(ClipboardTest, TextIsWindows1252HereAndUnicodeOnTheDesktop) {
  ASSERT_TRUE(OpenClipboard(owner_->GetSafeHwnd()));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_TRUE(SetClipboardText("Caf\xe9 \x80"));
  EXPECT_TRUE(CloseClipboard());
  // Windows-1252 text set through the layer must appear on the desktop as the Unicode the test
  // spells in UTF-8.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac"));
  QGuiApplication::clipboard()->setText(QString::fromUtf8("\xc3\xbc\xe4\xb8\x80"));  // one it has, one it lacks
  std::string text;
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(GetClipboardText(text));
  // Going the other way, a character Windows-1252 has becomes its byte, and one it lacks becomes
  // '?'.
  EXPECT_EQ(text, "\xfc?");
}

TEST_F(ClipboardTest, BitmapRoundTripsItsPixels) {
  BITMAPINFO info;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = 2;  // bottom-up rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  // A positive height makes the section bottom-up, so the first row in memory is the image's
  // bottom row.
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  const uint32_t pixels[6] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00102030, 0x00405060, 0x00708090};
  std::memcpy(bits, pixels, sizeof pixels);
  ASSERT_TRUE(OpenClipboard(owner_->GetSafeHwnd()));
  EmptyClipboard();
  EXPECT_TRUE(SetClipboardBitmap(bitmap));
  CloseClipboard();
  // The source is deleted before reading back, so the returned bitmap cannot share its pixels.
  DeleteObject(bitmap);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  HBITMAP back = GetClipboardBitmap();
  ASSERT_NE(back, nullptr);
  DIBSECTION d;
  ASSERT_EQ(GetObject(back, sizeof d, &d), int32_t(sizeof d));
  ASSERT_EQ(d.dsBm.bmWidth, 3);
  ASSERT_EQ(d.dsBm.bmHeight, 2);
  const auto* got = static_cast<const uint32_t*>(d.dsBm.bmBits);
  // The top row of the bottom-up source was its second row.
  const uint32_t expected[6] = {0x00102030, 0x00405060, 0x00708090, 0x000000FF, 0x0000FF00, 0x00FF0000};
  // The returned rows run top-down, so they start with the source's second memory row. The top
  // byte is masked off and not compared.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i] & 0xFFFFFF, expected[i]) << i;
  DeleteObject(back);
}

TEST_F(ClipboardTest, OwnerLearnsWhenTheClipboardIsTakenOver) {
  UINT format = RegisterClipboardFormat("QV Text");
  ASSERT_TRUE(Put(format, {1, 2}));
  EXPECT_EQ(GetClipboardOwner(), owner_->GetSafeHwnd());
  // A second open while the clipboard is already open must fail.
  EXPECT_FALSE(OpenClipboard(owner_->GetSafeHwnd()) && OpenClipboard(owner_->GetSafeHwnd()));  // one opener at a time
  CloseClipboard();

  host_test::LoggedWindow other;
  host_test::CreateShown(other, RECT{60, 0, 100, 40});
  ASSERT_TRUE(OpenClipboard(other.GetSafeHwnd()));
  EmptyClipboard();
  CloseClipboard();
  // Emptying by another window makes it the owner and sends the old owner exactly one
  // WM_DESTROYCLIPBOARD.
  EXPECT_EQ(owner_->LogOf(WM_DESTROYCLIPBOARD).size(), 1u);
  EXPECT_EQ(GetClipboardOwner(), other.GetSafeHwnd());

  PutForeign(format, QByteArray("\0\0\0\0", 4));  // another program takes it
  // A write from outside the layer leaves no owner and notifies the last one.
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  EXPECT_EQ(other.LogOf(WM_DESTROYCLIPBOARD).size(), 1u);
  // Setting needs an open, emptied clipboard.
  EXPECT_FALSE(SetClipboardData(format, "x", 1));
}

}  // namespace
