// Stand-ins for two entries whose implementations live in other libraries
// and are not in this tree yet: the kern feature writer and the signing
// driver. Each is compiled only while its implementation file is missing,
// and answers as if there were nothing to do: no kern feature text, and
// signing not requested.
#include <string>

#if !__has_include("model/layout/kern_feature.cpp")
#include "model/layout/kern_feature.h"

void WriteKernFeature(FONT* font, std::string& out) {
  (void)font;
  (void)out;
}
#endif

#if !__has_include("formats/sign/sign_font.cpp")
#include "formats/sign/sign_font.h"

SIGN_REQUEST SignRequestFromOptions(const OPTIONS& options, const FONT& font) {
  (void)options;
  (void)font;
  return SIGN_REQUEST();
}

int32_t SignGeneratedFont(const std::string& fontPath, const SIGN_REQUEST& request,
                          const SIGN_PASSWORD_SOURCE& password, SIGN_OUTCOME* outcome) {
  (void)fontPath;
  (void)request;
  (void)password;
  if (outcome != nullptr) *outcome = SIGN_OUTCOME();
  return kSignNotRequested;
}

uint32_t SignResultTextId(int32_t result) {
  (void)result;
  return 0;
}
#endif
