// Objects that take commands and messages through message maps. A message
// map is a table per class, chained to its base class's table, that maps
// window messages, command ids, command id ranges and command-update
// requests to member functions:
//
//   class CMyView : public CWnd {
//     ...
//     DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyView, CWnd)
//     ON_COMMAND(33001, OnZoomIn)                       // void OnZoomIn()
//     ON_COMMAND_RANGE(33010, 33019, OnLayer)           // void OnLayer(UINT id)
//     ON_UPDATE_COMMAND_UI(33001, OnUpdateZoomIn)       // void OnUpdateZoomIn(CCmdUI*)
//     ON_MESSAGE(QVGLYPH_CHANGED, OnGlyphChanged)       // LRESULT (WPARAM, LPARAM)
//   END_MESSAGE_MAP()
//
// The first matching entry, searching the class's own table and then its
// bases', handles the message.
#pragma once
#include <cstdint>

#include "platform/core/messages.h"

using BOOL = int32_t;

// Command codes: a command, and the request to update a command's state
// (its menu item or toolbar button) through CCmdUI.
constexpr int32_t CN_COMMAND = 0;
constexpr int32_t CN_UPDATE_COMMAND_UI = -1;

class CCmdTarget;
class CCmdUI;

// One call through a message map entry.
struct MessageCall {
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  UINT id = 0;          // commands: the command id
  void* extra = nullptr;  // command updates: the CCmdUI
};

using MessageThunk = LRESULT (*)(CCmdTarget* target, const MessageCall& call);

struct MessageMapEntry {
  UINT message = 0;        // WM_COMMAND for commands and updates
  int32_t code = 0;        // CN_COMMAND, CN_UPDATE_COMMAND_UI or a control's notification code
  UINT first = 0;          // command id range
  UINT last = 0;
  const UINT* registered = nullptr;  // a registered message: the variable that holds its number
  MessageThunk thunk = nullptr;      // null ends a table
  bool commandEx = false;            // the handler answers whether it handled the command
};

struct MessageMap {
  const MessageMap* (*base)();
  const MessageMapEntry* entries;
};

// Filled in by OnCmdMsg when the caller only asks whether a handler exists.
struct CommandHandlerInfo {
  CCmdTarget* target = nullptr;
};

class CCmdTarget {
 public:
  CCmdTarget() = default;
  virtual ~CCmdTarget() = default;

  // Offers a command (CN_COMMAND), a control notification or a command
  // update (CN_UPDATE_COMMAND_UI, extra = the CCmdUI) to this object's
  // message map. With handlerInfo, only answers whether a handler exists
  // (and which object has it) without calling it. Windows route further
  // (view, frame, application); see CWnd.
  virtual BOOL OnCmdMsg(UINT id, int32_t code, void* extra, CommandHandlerInfo* handlerInfo);

  virtual const MessageMap* GetMessageMap() const;

 protected:
  static const MessageMap* GetThisMessageMap();

  // The entry for a window message, or null. `message` is not WM_COMMAND.
  const MessageMapEntry* FindMessageEntry(UINT message) const;
  // Looks the message up and calls its handler; false when no entry has it.
  bool DispatchMapMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
};

// The application object, last in the command route of a top-level window
// (null while there is none).
CCmdTarget* GetCommandApp();
void SetCommandApp(CCmdTarget* app);

// Declaring and defining message maps -------------------------------------

#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const MessageMap* GetThisMessageMap();    \
                                                   \
 public:                                           \
  const MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
  const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }    \
  const MessageMap* theClass::GetThisMessageMap() {                                    \
    using ThisClass = theClass;                                                        \
    using TheBaseClass = baseClass;                                                    \
    static_assert(sizeof(ThisClass) > 0 && sizeof(TheBaseClass) > 0);                 \
    static const MessageMapEntry entries[] = {
#define END_MESSAGE_MAP()                                                          \
  {0, 0, 0, 0, nullptr, nullptr, false}                                            \
  }                                                                                \
  ;                                                                                \
  static const MessageMap map = {&TheBaseClass::GetThisMessageMap, &entries[0]};    \
  return &map;                                                                     \
  }

// The handler of a map entry, written inside the class's map so that it may
// call protected members.
#define QV_THUNK(body) [](CCmdTarget* qvTarget, const MessageCall& qvCall) -> LRESULT { \
    ThisClass* self = static_cast<ThisClass*>(qvTarget);                              \
    (void)self;                                                                       \
    (void)qvCall;                                                                     \
    body                                                                              \
  }

// void fn()
#define ON_COMMAND(cmd, fn) \
  {WM_COMMAND, CN_COMMAND, UINT(cmd), UINT(cmd), nullptr, QV_THUNK(self->fn(); return 1;), false},
// BOOL fn(UINT id): FALSE lets the command go on to the next handler.
#define ON_COMMAND_EX(cmd, fn) \
  {WM_COMMAND, CN_COMMAND, UINT(cmd), UINT(cmd), nullptr, QV_THUNK(return self->fn(qvCall.id);), true},
// void fn(UINT id)
#define ON_COMMAND_RANGE(first, last, fn) \
  {WM_COMMAND, CN_COMMAND, UINT(first), UINT(last), nullptr, QV_THUNK(self->fn(qvCall.id); return 1;), false},
// void fn(CCmdUI* cmdUI)
#define ON_UPDATE_COMMAND_UI(cmd, fn)                                                                       \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, UINT(cmd), UINT(cmd), nullptr,                                          \
   QV_THUNK(self->fn(static_cast<CCmdUI*>(qvCall.extra)); return 1;), false},
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn)                                                        \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, UINT(first), UINT(last), nullptr,                                     \
   QV_THUNK(self->fn(static_cast<CCmdUI*>(qvCall.extra)); return 1;), false},
// A control's notification `code` with control id `id`: void fn()
#define ON_CONTROL(code, ctrl, fn) \
  {WM_COMMAND, int32_t(code), UINT(ctrl), UINT(ctrl), nullptr, QV_THUNK(self->fn(); return 1;), false},
// LRESULT fn(WPARAM, LPARAM)
#define ON_MESSAGE(message, fn) \
  {UINT(message), 0, 0, 0, nullptr, QV_THUNK(return self->fn(qvCall.wparam, qvCall.lparam);), false},
// A message registered by name; `variable` holds its number (set at start-up).
#define ON_REGISTERED_MESSAGE(variable, fn) \
  {0, 0, 0, 0, &(variable), QV_THUNK(return self->fn(qvCall.wparam, qvCall.lparam);), false},
