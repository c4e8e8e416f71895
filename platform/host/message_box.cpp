/*
 * Message boxes answered from a scripted answer, from the default button when headless, or from a
 * Qt QMessageBox, with every box recorded as a modal request. Buttons maps the low four bits of
 * the MB_ type to a button list, DefaultButton picks one from that list by the MB_DEFBUTTON bits,
 * and ShowBox builds the Qt dialog from those lists and maps the clicked Qt button back to its ID.
 * MessageBeep counts every call so tests can read it.
 */
#include "platform/host/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <string>
#include <vector>

#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/host/host_app.h"
#include "platform/host/host_window.h"
#include "platform/host/modal_script.h"

namespace {

// Number of MessageBeep calls, read by GetBeepCount; nothing here resets it.
int32_t beeps = 0;

std::vector<int32_t> Buttons(uint32_t type) {
  // An unknown button type falls back to OK alone.
  switch (type & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int32_t DefaultButton(uint32_t type) {
  std::vector<int32_t> buttons = Buttons(type);
  // Bits 8-11 index the button list: MB_YESNO|MB_DEFBUTTON2 (0x104) gives index 1, which is IDNO;
  // an index past the list, as with MB_OK|MB_DEFBUTTON3, falls back to the first button.
  size_t index = (type >> 8) & 0xF;
  return buttons[index < buttons.size() ? index : 0];
}

QMessageBox::StandardButton QtButton(int32_t id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

int32_t ShowBox(HWND owner, const char* text, const char* caption, uint32_t type) {
  std::vector<int32_t> buttons = Buttons(type);
  QMessageBox box;
  // The box is parented to the owner's top-level window so that it stays over that window and
  // blocks only it; with no owner widget it is shown on its own.
  HostWindow* ownerState = GetHostState(GetAncestor(owner, GA_ROOT));
  if (ownerState && ownerState->widget) {
    box.setParent(ownerState->widget, Qt::Dialog);
    box.setWindowModality(Qt::WindowModal);
  }
  box.setWindowTitle(QString::fromStdString(Cp1252ToUtf8(caption)));
  box.setText(QString::fromStdString(Cp1252ToUtf8(text)));
  // Bits 4-7 choose the icon; any other value shows none.
  switch (type & 0xF0) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  for (int32_t id : buttons) box.addButton(QtButton(id));
  box.setDefaultButton(QtButton(DefaultButton(type)));
  // Closing the box: Cancel where there is one, else the only or last button.
  int32_t escape = buttons.back();
  for (int32_t id : buttons)
    if (id == IDCANCEL) escape = id;
  box.setEscapeButton(QtButton(escape));
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // A box closed without a click answers as Escape would.
  if (!clicked) return escape;
  for (int32_t id : buttons)
    if (box.button(QtButton(id)) == clicked) return id;
  return escape;
}

}  // namespace

int32_t MessageBox(HWND owner, const char* text, const char* caption, uint32_t type) {
  ModalRequest request;
  request.kind = "messagebox";
  request.caption = caption ? caption : "";
  request.text = text ? text : "";
  request.type = type;
  ModalAnswer answer;
  // Template 0 matches only answers without a template; an answer of another kind stays queued for
  // a later request.
  if (TakeModalAnswerFor(request.kind, 0, &answer)) {
    request.result = answer.result;
    request.answered = true;
  } else {
    StartHost();
    // The host is started first so that IsHeadless can be asked.
    request.result = IsHeadless() ? DefaultButton(type)
                                  : ShowBox(owner, request.text.c_str(), request.caption.c_str(), type);
  }
  // The request is recorded whether it was scripted, defaulted or shown.
  RecordModalRequest(request);
  return request.result;
}

// The help id is ignored.
int32_t AfxMessageBox(const char* text, uint32_t type, uint32_t) {
  std::string caption(GetStringText(128));
  return MessageBox(GetMainWindow(), text, caption.c_str(), type);
}

int32_t AfxMessageBox(uint32_t id, uint32_t type, uint32_t helpId) {
  std::string text(GetStringText(id));
  return AfxMessageBox(text.c_str(), type, helpId);
}

bool MessageBeep(uint32_t) {
  ++beeps;
  // Headless runs, and runs without a QApplication, only count the beep.
  if (QApplication::instance() && !IsHeadless()) QApplication::beep();
  return true;
}

int32_t GetBeepCount() { return beeps; }
