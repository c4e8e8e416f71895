/*
 * WindowProc appends each message before calling the hook, so the hook sees it as
 * Messages().back(), then answers with the SetResult value or 0; MessagesOf filters that log.
 */
#include "tests/support/recording_window.h"

std::vector<RecordingWindow::Message> RecordingWindow::MessagesOf(UINT message) const {
  std::vector<Message> out;
  for (const Message& m : messages_)
    if (m.message == message) out.push_back(m);
  return out;
}

LRESULT RecordingWindow::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  messages_.push_back({message, wparam, lparam});
  if (hook_) hook_(messages_.back());
  auto it = results_.find(message);
  return it == results_.end() ? 0 : it->second;
}
