/*
 * Answers the program's metric queries. Screen sizes come from Qt's primary screen, either its
 * whole geometry or its available work area. Every other supported index returns a fixed number.
 */
#include "platform/host/system_metrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
QRect ScreenRect(bool available) {
  QScreen* screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
  // Falls back to 1920 x 1080 when no Qt application exists yet or it has no primary screen.
  if (!screen) return QRect(0, 0, 1920, 1080);
  return available ? screen->availableGeometry() : screen->geometry();
}
}  // namespace

int32_t GetSystemMetrics(int32_t index) {
  switch (index) {
    case SM_CXSCREEN: return ScreenRect(false).width();
    case SM_CYSCREEN: return ScreenRect(false).height();
    case SM_CXFULLSCREEN: return ScreenRect(true).width();
    // The work area's height less the 19-pixel caption: an available height of 1040 answers 1021.
    case SM_CYFULLSCREEN: return ScreenRect(true).height() - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    default: return 0;
  }
}
