// The user interface of generation: the questions, messages, progress
// window and dialogs the dispatcher (files/generate.h) asks for while it
// runs interactively. The main window makes one and installs it with
// SetGenerateHost.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "files/generate.h"

class CWnd;
class FONT_LIST;

class UI_GENERATE_HOST : public GENERATE_HOST {
 public:
  // parent: the main window; list: the open fonts (made current before a
  // question).
  UI_GENERATE_HOST(CWnd* parent, FONT_LIST* list);

  // The application profile's integers of section "Options"; unset: the
  // fallback.
  std::function<int32_t(const char* entry, int32_t fallback)> profileOption;

  void MakeCurrent(int32_t index) override;
  int32_t ViewStamp(int32_t index) override;
  void ShowReadOnly(const char* path) override;
  int32_t AskOpenContours() override;
  int32_t AskSlant(int32_t* autoSlant) override;
  int32_t AskUnicodeMode(int32_t* doNotShow) override;
  int32_t AskEmptyNames() override;
  void AskUpm(int32_t* dropKeep, int32_t* doNotShow) override;
  int32_t AskBinaryLayout() override;
  void AskCustomTables(FONT* font) override;
  void BeginProgress(uint32_t titleId, uint32_t textId) override;
  int32_t Progress(int32_t kind, int32_t value) override;
  void EndProgress() override;
  int32_t ProfileOption(const char* entry, int32_t fallback) override;
  bool AskSigningPassword(std::string* password) override;
  void ShowMessage(uint32_t textId) override;
  bool AskReplaceFile(const char* path) override;
  bool FontWindowPlace(int32_t index, int32_t rect[4], int32_t* state) override;
  int32_t Type1Terminal(std::string* openText, std::string* privateText) override;
  bool AskType1Encoding(uint16_t* msCharset) override;
  int32_t AskRebuildKernFeature() override;
  int32_t AskOpenTypeUpm() override;
  int32_t AskKeepOrderForKernTable() override;
  int32_t AskOpenTypeUnicodeMode() override;

 private:
  CWnd* parent_;
  FONT_LIST* list_;
  int32_t open_ = 0;  // progress spans this host began
};
