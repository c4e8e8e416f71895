/*
 * Maps a Win32-style clipboard API onto Qt's system clipboard. One process-wide ClipboardState
 * holds the registered format names, whether the clipboard is open, which window opened it and
 * which owns it, and a pending QMimeData. EmptyClipboard creates that pending data, the Set
 * functions fill it, and CloseClipboard hands it to QClipboard and remembers the handed-over
 * pointer. Readers see the pending data while it exists and the desktop's data otherwise. Loss of
 * ownership is noticed only when OpenClipboard or GetClipboardOwner runs, by comparing the
 * desktop's current data pointer with the one last published.
 */
#include "platform/host/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/core/text.h"
#include "platform/host/host_app.h"
#include "platform/host/host_window.h"
#include "platform/host/wnd.h"

namespace {

// Registered format numbers count up from here, so a format's slot in `names` is format -
// kFirstRegistered.
constexpr UINT kFirstRegistered = 0xC000;
constexpr const char* kMimePrefix = "application/x-quorvin-";

struct ClipboardState {
  std::map<std::string, UINT> byName;  // names compare as given
  std::vector<std::string> names;      // by format - kFirstRegistered
  bool open = false;
  HWND opener = nullptr;
  HWND owner = nullptr;
  // Null until EmptyClipboard creates it. Without an EmptyClipboard every Set call fails and
  // CloseClipboard publishes nothing.
  std::unique_ptr<QMimeData> pending;  // what CloseClipboard hands to the desktop
  bool emptied = false;
  // Only compared by address, never read through, to tell whether the desktop still holds what
  // CloseClipboard handed over.
  const QMimeData* published = nullptr;  // the data we last handed over
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
}

QClipboard* SystemClipboard() {
  // The host is started on first use so that QGuiApplication exists before its clipboard is asked
  // for.
  if (!IsHostStarted()) StartHost();
  return QGuiApplication::clipboard();
}

// The desktop's data, or the data waiting to be closed while open.
const QMimeData* CurrentData() {
  ClipboardState& s = State();
  // Between EmptyClipboard and CloseClipboard, reads see only what has been set so far, not the
  // desktop's previous data.
  if (s.open && s.pending) return s.pending.get();
  QClipboard* c = SystemClipboard();
  return c ? c->mimeData() : nullptr;
}

QString MimeOf(UINT format) { return QString::fromStdString(ClipboardMimeType(format)); }

// A clipboard taken by someone else since we last published: our owner
// loses it.
void NoticeForeignChange() {
  ClipboardState& s = State();
  QClipboard* c = SystemClipboard();
  // Any other setter replaces QClipboard's data object, so a different pointer from mimeData()
  // means the clipboard was taken. The owner is cleared before the message is sent, so code run by
  // the handler already sees no owner.
  if (s.owner && c && c->mimeData() != s.published) {
    HWND old = s.owner;
    s.owner = nullptr;
    s.published = nullptr;
    if (IsWindow(old)) SendMessage(old, WM_DESTROYCLIPBOARD, 0, 0);
  }
}

}  // namespace

std::string FrameClipboardBlock(const void* data, size_t size) {
  // Worked example: size 5 gives 9 bytes, starting 05 00 00 00 and followed by the 5 data bytes.
  std::string framed(4 + size, '\0');
  // SetClipboardData refuses sizes above kMaxClipboardBlock before framing, so on that path the
  // length fits in 32 bits.
  uint32_t n = static_cast<uint32_t>(size);
  framed[0] = char(n & 0xFF);
  framed[1] = char((n >> 8) & 0xFF);
  framed[2] = char((n >> 16) & 0xFF);
  framed[3] = char((n >> 24) & 0xFF);
  if (size) std::memcpy(framed.data() + 4, data, size);
  return framed;
}

bool UnframeClipboardBlock(const std::string& framed, std::vector<uint8_t>& out) {
  if (framed.size() < 4) return false;
  const auto* b = reinterpret_cast<const uint8_t*>(framed.data());
  // The length is read little-endian into 64 bits, so the comparison below cannot wrap.
  uint64_t n = uint64_t(b[0]) | uint64_t(b[1]) << 8 | uint64_t(b[2]) << 16 | uint64_t(b[3]) << 24;
  // The length must equal exactly the bytes that follow. With 9 bytes a prefix of 5 passes and a
  // prefix of 6 or 4 fails. On failure `out` is left untouched.
  if (n != framed.size() - 4 || n > kMaxClipboardBlock) return false;
  out.assign(b + 4, b + framed.size());
  return true;
}

UINT RegisterClipboardFormat(const char* name) {
  if (!name || !*name) return 0;
  ClipboardState& s = State();
  auto it = s.byName.find(name);
  if (it != s.byName.end()) return it->second;
  // Numbers follow registration order: the first new name gets 0xC000 and the next 0xC001. A name
  // already registered returns its earlier number.
  UINT format = kFirstRegistered + static_cast<UINT>(s.names.size());
  s.names.emplace_back(name);
  s.byName.emplace(name, format);
  return format;
}

std::string GetClipboardFormatName(UINT format) {
  ClipboardState& s = State();
  // The lower bound is checked first, so the unsigned subtraction cannot wrap. Unknown formats
  // give an empty name.
  if (format < kFirstRegistered || format - kFirstRegistered >= s.names.size()) return {};
  return s.names[format - kFirstRegistered];
}

std::string ClipboardMimeType(UINT format) {
  std::string name = GetClipboardFormatName(format);
  if (name.empty()) return {};
  std::string mime = kMimePrefix;
  // Worked example: "Glyph Data" becomes the prefix plus "glyph-data". Bytes at or above 128 are
  // read as unsigned and also become '-'.
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') mime += char(u - 'A' + 'a');
    else if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) mime += c;
    else mime += '-';
  }
  return mime;
}

BOOL OpenClipboard(HWND owner) {
  ClipboardState& s = State();
  // The clipboard does not nest: a second open fails until CloseClipboard.
  if (s.open) return 0;
  // A takeover by another program is noticed here, so a stale owner hears of it before the new
  // session starts.
  NoticeForeignChange();
  s.open = true;
  s.opener = owner;
  s.emptied = false;
  // Drops any pending data so that only an EmptyClipboard in this session can publish.
  s.pending.reset();
  return 1;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  if (!s.open) return 0;
  // The owner is told only when it is a different, still-existing window. Re-emptying from the
  // owner's own window sends nothing.
  if (s.owner && s.owner != s.opener && IsWindow(s.owner)) SendMessage(s.owner, WM_DESTROYCLIPBOARD, 0, 0);
  s.owner = s.opener;
  // A fresh, empty data object: every format set before is gone.
  s.pending = std::make_unique<QMimeData>();
  s.emptied = true;
  return 1;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  if (!s.open) return 0;
  s.open = false;
  if (s.emptied && s.pending) {
    QClipboard* c = SystemClipboard();
    if (c) {
      // release() passes ownership of the data to QClipboard. The pointer QClipboard then reports
      // is what NoticeForeignChange compares against.
      c->setMimeData(s.pending.release());  // the clipboard owns it now
      s.published = c->mimeData();
    }
  }
  // When no system clipboard exists, the pending data is dropped here unpublished.
  s.pending.reset();
  s.emptied = false;
  return 1;
}

HWND GetClipboardOwner() {
  NoticeForeignChange();
  return State().owner;
}

BOOL SetClipboardData(UINT format, const void* data, size_t size) {
  ClipboardState& s = State();
  QString mime = MimeOf(format);
  // Fails unless the clipboard is open and emptied, the format is registered, the size is within
  // the cap, and data is non-null whenever size is non-zero. Size 0 with null data stores just a
  // zero length prefix.
  if (!s.open || !s.pending || mime.isEmpty() || size > kMaxClipboardBlock || (!data && size)) return 0;
  std::string framed = FrameClipboardBlock(data, size);
  // Setting the same format twice in one session keeps only the last block.
  s.pending->setData(mime, QByteArray(framed.data(), qsizetype(framed.size())));
  return 1;
}

BOOL SetClipboardText(std::string_view cp1252) {
  ClipboardState& s = State();
  if (!s.open || !s.pending || cp1252.size() > kMaxClipboardBlock) return 0;
  s.pending->setText(QString::fromStdU16String(Cp1252ToUtf16(cp1252)));
  return 1;
}

BOOL SetClipboardBitmap(HBITMAP bitmap) {
  ClipboardState& s = State();
  if (!s.open || !s.pending) return 0;
  QImage image = ImageOfBitmap(bitmap);
  if (image.isNull()) return 0;
  s.pending->setImageData(image);
  return 1;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  const QMimeData* d = CurrentData();
  if (!d) return 0;
  // The standard formats stand for any text or image, whatever encoding or image type the desktop
  // holds.
  if (format == CF_TEXT || format == CF_UNICODETEXT) return d->hasText();
  if (format == CF_BITMAP || format == CF_DIB) return d->hasImage();
  QString mime = MimeOf(format);
  if (mime.isEmpty() || !d->hasFormat(mime)) return 0;
  QByteArray raw = d->data(mime);
  std::vector<uint8_t> ignored;
  // The block is fully unframed only to check its length; the copy is thrown away.
  return UnframeClipboardBlock(std::string(raw.constData(), size_t(raw.size())), ignored);
}

BOOL GetClipboardData(UINT format, std::vector<uint8_t>& out) {
  const QMimeData* d = CurrentData();
  QString mime = MimeOf(format);
  if (!d || mime.isEmpty() || !d->hasFormat(mime)) return 0;
  QByteArray raw = d->data(mime);
  // Oversized data is refused before it is copied into a std::string.
  if (size_t(raw.size()) > kMaxClipboardBlock + 4) return 0;
  return UnframeClipboardBlock(std::string(raw.constData(), size_t(raw.size())), out);
}

BOOL GetClipboardText(std::string& out) {
  const QMimeData* d = CurrentData();
  if (!d || !d->hasText()) return 0;
  out = Utf16ToCp1252(d->text().toStdU16String());
  return 1;
}

HBITMAP GetClipboardBitmap() {
  const QMimeData* d = CurrentData();
  if (!d || !d->hasImage()) return nullptr;
  // RGB32 makes each scanline 4 bytes per pixel, matching the 32-bit DIB.
  QImage image = qvariant_cast<QImage>(d->imageData()).convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return nullptr;
  // Top-down, so image row y lands in DIB row y without flipping.
  BITMAPINFO info = TopDownDib32(image.width(), image.height());
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return nullptr;
  // DIB rows are packed at width*4 bytes, and each is copied from the QImage scanline of the same
  // row.
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(static_cast<uint8_t*>(bits) + size_t(y) * size_t(image.width()) * 4, image.constScanLine(y),
                size_t(image.width()) * 4);
  return bitmap;
}
