// The question the class readers ask when class texts name glyphs the font
// lacks: "Create" them, "Remove from Class" or "Do Nothing". The classes
// panel and the assistance panels hand ConfirmMissingClassGlyphs to
// FONT::ReadClassFile; "Create" raises the glyphs-created flag, which they
// clear before reading and test afterwards (the windows then refresh as
// for added glyphs).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/dialog.h"

// The answers (the readers' codes).
constexpr int32_t kMissingGlyphsCreate = 1;
constexpr int32_t kMissingGlyphsNothing = 2;
constexpr int32_t kMissingGlyphsRemove = 6;

class CMissingClassGlyphsDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27454;
  enum : int32_t { kNames = 1722, kRemove = 6 };
  CMissingClassGlyphsDlg(std::vector<std::string> names, CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  void OnRemove();
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<std::string> names_;
};

// Whether the last answer of ConfirmMissingClassGlyphs was "Create".
bool GetClassGlyphsCreated();
void SetClassGlyphsCreated(bool created);

// Answers 2 at once for no names; otherwise asks and answers 1, 6 or 2
// (closing the question counts as "Do Nothing").
int32_t ConfirmMissingClassGlyphs(const std::vector<std::string>& names, CWnd* parent = nullptr);
