/*
 * Forwards font events to the main window through SendMessage, which returns only after the window
 * has handled the message. Events an observer does not match are dropped.
 */
#include "model/font/font_observers.h"

#include "model/font/font.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"

namespace {

void Tell(UINT message, FONT* font, intptr_t value) {
  SendMessage(GetMainWindow(), message, WPARAM(value), reinterpret_cast<LPARAM>(font));
}

}  // namespace

void FontObserverDelete(int32_t event, FONT* font, intptr_t value) {
  if (event == FONT_EVENT_REMOVED) Tell(QVGLYPH_DELETED, font, value);
  else if (event == FONT_EVENT_RENUMBERED) Tell(QVGLYPH_REMAP, font, value);
}

void FontObserverPaste(int32_t, FONT* font, intptr_t value) { Tell(QVGLYPH_UPDATE, font, value); }

void FontObserverGenerate(int32_t event, FONT* font, intptr_t value) {
  if (event == FONT_EVENT_MOVED) Tell(QVGLYPH_MOVED, font, value);
}
