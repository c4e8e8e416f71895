// Answers for modal loops given in advance, so that command flows run
// without a person (tests, and any run on a platform without a display).
// A message box or dialog about to run its loop first takes the next
// answer, if there is one, and returns it at once; every modal request is
// recorded, answered or not.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ModalAnswer {
  int32_t result = 0;  // IDOK, IDCANCEL, IDYES, IDNO..., or a dialog's end code
  // Values of a dialog's controls by control id (Windows-1252 texts).
  std::vector<std::pair<int32_t, std::string>> values;
  // Which request the answer is for: a kind ("messagebox", "dialog",
  // "file-open"...; empty: any) and a dialog's template id (0: any).
  std::string kind;
  uint32_t templateId = 0;
};

struct ModalRequest {
  std::string kind;     // "messagebox", or the dialog's name
  std::string caption;  // Windows-1252
  std::string text;
  uint32_t type = 0;    // a message box's MB_ flags
  int32_t result = 0;
  bool answered = false;  // an answer given in advance was used
  uint32_t templateId = 0;  // a dialog's template
  // What a dialog showed when it opened: its controls' values by id.
  std::vector<std::pair<int32_t, std::string>> shown;
};

void PushModalAnswer(const ModalAnswer& answer);
bool TakeModalAnswer(ModalAnswer* answer);
// Takes the first answer meant for a request of that kind and template
// (answers without a kind or template fit every request).
bool TakeModalAnswerFor(const std::string& kind, uint32_t templateId, ModalAnswer* answer);
int32_t PendingModalAnswerCount();
void ClearModalAnswers();

void RecordModalRequest(const ModalRequest& request);
const std::vector<ModalRequest>& GetModalRequests();
void ClearModalRequests();
