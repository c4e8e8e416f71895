/*
 * Keeps a queue of answers given in advance for modal loops and a log of the requests that were
 * made. Both live in function-local statics that are created on first use and shared by every
 * caller.
 */
#include "platform/host/modal_script.h"

#include <deque>

namespace {
std::deque<ModalAnswer>& Answers() {
  static std::deque<ModalAnswer> answers;
  return answers;
}
std::vector<ModalRequest>& Requests() {
  static std::vector<ModalRequest> requests;
  return requests;
}
}  // namespace

void PushModalAnswer(const ModalAnswer& answer) { Answers().push_back(answer); }

// Takes the oldest answer, whatever its kind or template.
bool TakeModalAnswer(ModalAnswer* answer) {
  auto& answers = Answers();
  if (answers.empty()) return false;
  *answer = answers.front();
  answers.pop_front();
  return true;
}

bool TakeModalAnswerFor(const std::string& kind, uint32_t templateId, ModalAnswer* answer) {
  auto& answers = Answers();
  // Scans in queue order; answers that do not fit stay queued where they are, and only the first
  // fitting answer is removed.
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    if (!it->kind.empty() && it->kind != kind) continue;
    if (it->templateId != 0 && it->templateId != templateId) continue;
    *answer = *it;
    answers.erase(it);
    return true;
  }
  return false;
}

int32_t PendingModalAnswerCount() { return static_cast<int32_t>(Answers().size()); }
void ClearModalAnswers() { Answers().clear(); }
void RecordModalRequest(const ModalRequest& request) { Requests().push_back(request); }
const std::vector<ModalRequest>& GetModalRequests() { return Requests(); }
void ClearModalRequests() { Requests().clear(); }
