/*
 * Carries drags into and between the program's windows over Qt's drag and drop. Registering a
 * window for files or for program formats installs an event filter on its host widget (Watch). On
 * enter and move, the filter accepts when AcceptedFormat or TakesFiles matches. On drop, it either
 * sends the target the internal drop message with an INTERNAL_DROP record, or stores an HDROP__ of
 * local paths and posts WM_DROPFILES with it. Everything lives in one process-wide DropState:
 * targets, file drops pending until DragFinish, and drag source numbers, which DoInternalDrag
 * clears when its loop ends.
 */
#include "platform/host/dragdrop.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>

#include "platform/host/clipboard.h"
#include "platform/host/host_app.h"
#include "platform/host/host_window.h"

// The object behind an HDROP: the local paths dropped, the drop point truncated to whole pixels,
// and whether that point fell inside the target's client rectangle.
struct HDROP__ {
  std::vector<std::string> files;
  POINT point{0, 0};
  bool inClient = true;
};

namespace {

constexpr const char* kOriginMime = "application/x-quorvin-drag-origin";

// A window may sit in both targets and fileTargets; Watch keeps the filter installed while either
// still wants drops.
struct DropState {
  std::map<HWND, std::vector<UINT>> targets;  // windows taking the program's drags
  // Only true entries are ever stored, because DragAcceptFiles erases the window on refusal.
  std::map<HWND, bool> fileTargets;
  std::vector<std::unique_ptr<HDROP__>> drops;  // handed out, not finished
  std::map<uint32_t, HWND> sources;             // drag sources by number
  // Starts at 1 and only grows, so each drag data made in this process gets a fresh number.
  uint32_t nextSource = 1;
  std::string token;
};

DropState& State() {
  static DropState state;
  return state;
}

// A random token drawn once per process: who the drag came from.
const std::string& OriginToken() {
  // Built on first use and kept for the process. Each of the four draws adds four hex digits taken
  // from its low 16 bits, so the token is 16 characters.
  DropState& s = State();
  if (s.token.empty()) {
    std::random_device device;
    for (int k = 0; k < 4; ++k) {
      uint32_t v = device();
      for (int b = 0; b < 4; ++b) s.token += char("0123456789abcdef"[(v >> (4 * b)) & 0xF]);
    }
  }
  return s.token;
}

// The origin record: token, source number, allowed effects.
std::string OriginRecord(uint32_t source, uint32_t allowed) {
  // For example, source 3 allowing copy and move gives the token followed by ":3:3".
  return OriginToken() + ":" + std::to_string(source) + ":" + std::to_string(allowed);
}

bool ParseOrigin(const QMimeData* data, HWND* source, uint32_t* allowed) {
  if (!data || !data->hasFormat(kOriginMime)) return false;
  std::string record = data->data(kOriginMime).toStdString();
  const std::string& token = OriginToken();
  // The record must begin with this process's own token and a ':'. Records over 64 bytes or
  // carrying another token are refused, so drags from other processes never parse.
  if (record.size() > 64 || record.compare(0, token.size(), token) != 0 || record.size() <= token.size() ||
      record[token.size()] != ':')
    return false;
  std::string rest = record.substr(token.size() + 1);
  size_t colon = rest.find(':');
  if (colon == std::string::npos) return false;
  char* end = nullptr;
  // A number whose source was cleared or never made leaves *source null, but the parse still
  // succeeds.
  unsigned long number = std::strtoul(rest.substr(0, colon).c_str(), &end, 10);
  unsigned long effects = std::strtoul(rest.substr(colon + 1).c_str(), &end, 10);
  auto it = State().sources.find(uint32_t(number));
  *source = it == State().sources.end() ? nullptr : it->second;
  *allowed = uint32_t(effects) & (DROPEFFECT_COPY | DROPEFFECT_MOVE);
  return true;
}

// The program's format a drag offers that the window takes, or 0.
UINT AcceptedFormat(HWND window, const QMimeData* data) {
  auto it = State().targets.find(window);
  if (it == State().targets.end() || !data) return 0;
  HWND source = nullptr;
  uint32_t allowed = 0;
  // A drag that allows no effect is refused before any format is looked at.
  if (!ParseOrigin(data, &source, &allowed) || !allowed) return 0;
  // Formats are tried in the order the window registered them, and the first one the drag carries
  // wins. A format with no MIME type is skipped.
  for (UINT format : it->second) {
    QString mime = QString::fromStdString(ClipboardMimeType(format));
    if (!mime.isEmpty() && data->hasFormat(mime)) return format;
  }
  return 0;
}

bool TakesFiles(HWND window, const QMimeData* data) {
  auto it = State().fileTargets.find(window);
  // A window that refuses files, or a drag without URLs, takes nothing; at least one local-file
  // URL is needed.
  if (it == State().fileTargets.end() || !it->second || !data || !data->hasUrls()) return false;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return true;
  return false;
}

class DropFilter : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    // Only host widgets that have a window handle are handled; other objects' events pass on
    // untouched.
    auto* widget = dynamic_cast<HostWidget*>(object);
    if (!widget || !widget->Window()) return false;
    HWND window = widget->Window();
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        if (AcceptedFormat(window, e->mimeData()) || TakesFiles(window, e->mimeData())) e->acceptProposedAction();
        else e->ignore();
        // Returning true consumes the event, so the widget itself never sees drags.
        return true;
      }
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        POINT at{int32_t(e->position().x()), int32_t(e->position().y())};
        // When a drag offers both, a program format takes precedence over files.
        if (UINT format = AcceptedFormat(window, e->mimeData())) {
          INTERNAL_DROP drop;
          drop.format = format;
          QByteArray raw = e->mimeData()->data(QString::fromStdString(ClipboardMimeType(format)));
          // A block whose framing does not check out is refused without the target hearing of it.
          if (!UnframeClipboardBlock(std::string(raw.constData(), size_t(raw.size())), drop.bytes)) {
            e->ignore();
            return true;
          }
          ParseOrigin(e->mimeData(), &drop.source, &drop.allowed);
          drop.point = at;
          // SendMessage returns only after the target has handled the message, so the stack record
          // is valid for the whole call.
          LRESULT effect = SendMessage(window, InternalDropMessage(), format, reinterpret_cast<LPARAM>(&drop));
          // The answer is masked by what the source allows. For example, answer 2 on a drag
          // allowing 1 leaves 0, and the drop is ignored.
          uint32_t taken = uint32_t(effect) & drop.allowed;
          // Move wins whenever its bit survives; taken 3 reports a move.
          e->setDropAction(taken & DROPEFFECT_MOVE ? Qt::MoveAction : taken ? Qt::CopyAction : Qt::IgnoreAction);
          if (taken) e->accept();
          else e->ignore();
          return true;
        }
        if (TakesFiles(window, e->mimeData())) {
          auto drop = std::make_unique<HDROP__>();
          for (const QUrl& url : e->mimeData()->urls())
            if (url.isLocalFile()) drop->files.push_back(url.toLocalFile().toStdString());
          drop->point = at;
          RECT client;
          GetClientRect(window, &client);
          // Right and bottom are excluded, as in PointInRect.
          drop->inClient = at.x >= 0 && at.y >= 0 && at.x < client.right && at.y < client.bottom;
          HDROP handle = drop.get();
          // State().drops owns the record until DragFinish. The message is posted, so its handler
          // runs after this event is gone.
          State().drops.push_back(std::move(drop));
          e->acceptProposedAction();
          PostMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
          return true;
        }
        e->ignore();
        return true;
      }
      default:
        return false;
    }
  }
};

void Watch(HWND window, bool on) {
  static DropFilter filter;
  HostWindow* s = GetHostState(window);
  if (!s || !s->widget) return;
  // The filter stays on while any registration remains, so revoking one kind keeps drops of the
  // other.
  bool wanted = on || State().targets.count(window) || (State().fileTargets.count(window) && State().fileTargets[window]);
  s->widget->setAcceptDrops(wanted);
  // Removing first keeps repeated calls from installing the filter twice.
  s->widget->removeEventFilter(&filter);
  if (wanted) s->widget->installEventFilter(&filter);
}

// Only pending handles are found; a finished handle yields null, and the query functions then
// answer 0.
HDROP__* Find(HDROP drop) {
  for (auto& d : State().drops)
    if (d.get() == drop) return d.get();
  return nullptr;
}

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
  if (accept) State().fileTargets[window] = true;
  else State().fileTargets.erase(window);
  Watch(window, accept != 0);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
  HDROP__* d = Find(drop);
  if (!d) return 0;
  if (index == 0xFFFFFFFF) return UINT(d->files.size());
  if (index >= d->files.size()) return 0;
  const std::string& path = d->files[index];
  if (buffer && size) {
    // size - 1 leaves room for the terminator. For example, a 10-byte path into a 6-byte buffer
    // copies 5 bytes and answers 5.
    size_t n = std::min<size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return UINT(n);
  }
  return UINT(path.size());
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  HDROP__* d = Find(drop);
  if (!d || !point) return 0;
  *point = d->point;
  // The point is written even when it lies outside the client area; the answer tells which.
  return d->inClient;
}

void DragFinish(HDROP drop) {
  auto& drops = State().drops;
  // An unknown handle leaves the list unchanged.
  drops.erase(std::remove_if(drops.begin(), drops.end(), [drop](const auto& d) { return d.get() == drop; }),
              drops.end());
}

int32_t PendingDropCount() { return int32_t(State().drops.size()); }

UINT InternalDropMessage() {
  // Registered on the first call and reused afterwards.
  static UINT message = RegisterWindowMessage("QV Internal Drop");
  return message;
}

void RegisterDropTarget(HWND window, const std::vector<UINT>& formats) {
  State().targets[window] = formats;
  Watch(window, true);
}

void RevokeDropTarget(HWND window) {
  State().targets.erase(window);
  Watch(window, false);
}

QMimeData* MakeInternalDragData(HWND source, UINT format, const void* data, size_t size, uint32_t allowed) {
  QString mime = QString::fromStdString(ClipboardMimeType(format));
  // A format with no MIME type, or a block over kMaxClipboardBlock, makes no drag data.
  if (mime.isEmpty() || size > kMaxClipboardBlock) return nullptr;
  DropState& s = State();
  // Sources are known by number; a number names a window of this process
  // only while the drag lasts.
  uint32_t number = s.nextSource++;
  s.sources[number] = source;
  auto* mimeData = new QMimeData;
  std::string framed = FrameClipboardBlock(data, size);
  mimeData->setData(mime, QByteArray(framed.data(), qsizetype(framed.size())));
  mimeData->setData(kOriginMime, QByteArray::fromStdString(OriginRecord(number, allowed)));
  return mimeData;
}

uint32_t DoInternalDrag(HWND source, UINT format, const void* data, size_t size, uint32_t allowed) {
  StartHost();
  HostWindow* s = GetHostState(source);
  QMimeData* mimeData = MakeInternalDragData(source, format, data, size, allowed);
  if (!mimeData) return DROPEFFECT_NONE;
  // No QDrag takes the data on this path, so it is deleted here.
  if (IsHeadless() || !s || !s->widget) {
    delete mimeData;
    return DROPEFFECT_NONE;
  }
  QDrag* drag = new QDrag(s->widget.data());
  drag->setMimeData(mimeData);
  Qt::DropActions actions;
  if (allowed & DROPEFFECT_COPY) actions |= Qt::CopyAction;
  if (allowed & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
  // exec runs a nested loop until the drop ends; targets' filters run inside it.
  Qt::DropAction done = drag->exec(actions);
  // Clearing every number here means a source number names a window only during the drag. A record
  // parsed later yields a null source.
  State().sources.clear();
  return done == Qt::MoveAction ? DROPEFFECT_MOVE : done == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}
