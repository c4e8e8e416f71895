// A window for tests: it records every message it receives, in order, and
// answers each message number with a result the test sets (0 by default).
#pragma once
#include "platform/core/window.h"

#include <functional>
#include <map>
#include <vector>

class RecordingWindow : public WindowBase {
 public:
  struct Message {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool operator==(const Message&) const = default;
  };

  // The answer to every later message of that number.
  void SetResult(UINT message, LRESULT result) { results_[message] = result; }
  // Called inside the window procedure, after the message was recorded
  // (for tests that need to look at a pointer parameter while it is valid).
  void OnMessage(std::function<void(const Message&)> hook) { hook_ = std::move(hook); }

  const std::vector<Message>& Messages() const { return messages_; }
  // The recorded messages of one number.
  std::vector<Message> MessagesOf(UINT message) const;
  void Clear() { messages_.clear(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  std::vector<Message> messages_;
  std::map<UINT, LRESULT> results_;
  std::function<void(const Message&)> hook_;
};
