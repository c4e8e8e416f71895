/*
 * Looks up and calls message-map entries for CCmdTarget. Each class's table is searched in order,
 * then its base's table through the `base` function pointer, and a table ends at the entry whose
 * thunk is null. Commands, control notifications and update requests go through OnCmdMsg, matched
 * by code and id range. Other window messages go through FindMessageEntry and DispatchMapMessage.
 * The file also holds the process-wide application command target.
 */
#include "platform/host/cmd_target.h"

#include "platform/host/cmd_ui.h"

namespace {
// Set through SetCommandApp and not owned here.
CCmdTarget* commandApp = nullptr;

bool MatchesMessage(const MessageMapEntry& e, UINT message) {
  // A registered message whose variable is still 0 matches nothing, so message 0 cannot reach it.
  if (e.registered) return *e.registered != 0 && *e.registered == message;
  // WM_COMMAND entries are excluded here; only OnCmdMsg serves them.
  return e.message == message && e.message != WM_COMMAND;
}
}  // namespace

const MessageMap* CCmdTarget::GetThisMessageMap() {
  // Holds only the terminator, and its null `base` ends every chain.
  static const MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr, nullptr, false}};
  static const MessageMap map = {nullptr, &entries[0]};
  return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT id, int32_t code, void* extra, CommandHandlerInfo* handlerInfo) {
  for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
    for (const MessageMapEntry* e = map->entries; e->thunk; ++e) {
      // The code must match exactly, so a CN_COMMAND entry never answers an update request or a
      // control notification.
      if (e->message != WM_COMMAND || e->registered || e->code != code) continue;
      // Inclusive range: ON_COMMAND entries have first == last.
      if (id < e->first || id > e->last) continue;
      // In query mode this object is reported without calling the handler, even for an
      // ON_COMMAND_EX entry that might decline.
      if (handlerInfo) {
        handlerInfo->target = this;
        return 1;
      }
      MessageCall call;
      call.message = WM_COMMAND;
      call.id = id;
      call.extra = extra;
      LRESULT handled = e->thunk(this, call);
      // After ContinueRouting the flag is cleared and 0 is returned, so the caller routes the
      // update on to the next object.
      if (code == CN_UPDATE_COMMAND_UI && extra) {
        CCmdUI* cmdUI = static_cast<CCmdUI*>(extra);
        if (cmdUI->m_bContinueRouting) {
          cmdUI->m_bContinueRouting = false;
          return 0;
        }
      }
      // A handler that declines lets the search go on to later entries.
      if (!e->commandEx || handled) return 1;
    }
  }
  return 0;
}

const MessageMapEntry* CCmdTarget::FindMessageEntry(UINT message) const {
  for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr)
    for (const MessageMapEntry* e = map->entries; e->thunk; ++e)
      if (MatchesMessage(*e, message)) return e;
  return nullptr;
}

bool CCmdTarget::DispatchMapMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  // Only the first matching entry runs, and *result is written only when one is found.
  const MessageMapEntry* e = FindMessageEntry(message);
  if (!e) return false;
  MessageCall call;
  call.message = message;
  call.wparam = wparam;
  call.lparam = lparam;
  *result = e->thunk(this, call);
  return true;
}

CCmdTarget* GetCommandApp() { return commandApp; }
void SetCommandApp(CCmdTarget* app) { commandApp = app; }
