/*
 * Both functions fill one modal CMsgDlg with the text, a second line and button captions from the
 * string table; AskFrameQuestion reports whether the dialog closed with OK.
 */
#include "app/frame_messages.h"

#include "platform/core/string_table.h"
#include "platform/host/message_box.h"
#include "ui/msg_dialogs.h"

namespace {

constexpr uint32_t kStringOk = 56006;
constexpr uint32_t kStringYes = 61344;
constexpr uint32_t kStringNo = 61345;

}  // namespace

void ShowFrameMessage(const std::string& text, const std::string& second, CWnd* parent) {
  CMsgDlg dialog(parent);
  dialog.m_text = text;
  dialog.m_question = second;
  dialog.m_okText = std::string(GetStringText(kStringOk));
  // With the cancel caption cleared, only the OK caption is set.
  dialog.m_cancelText.clear();
  dialog.DoModal();
}

bool AskFrameQuestion(const std::string& text, const std::string& question, CWnd* parent) {
  CMsgDlg dialog(parent);
  dialog.m_text = text;
  dialog.m_question = question;
  dialog.m_okText = std::string(GetStringText(kStringYes));
  dialog.m_cancelText = std::string(GetStringText(kStringNo));
  return dialog.DoModal() == IDOK;
}
