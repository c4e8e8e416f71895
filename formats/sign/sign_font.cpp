/*
 * Connects font generation to signing. SignRequestFromOptions turns the DSIG options and font
 * names into a SIGN_REQUEST. SignGeneratedFont asks the caller's source for the password, caps its
 * length and signs the file in place through sign::SignFontFile. The two text-id functions map
 * result and time-stamp failure codes to string-table entries for messages. The password lives
 * only in a PASSWORD that wipes it when SignGeneratedFont returns.
 */
#include "formats/sign/sign_font.h"

#include <unistd.h>

#include "formats/sign/dsig.h"
#include "formats/sign/sign_crypto.h"
#include "formats/sign/time_stamp.h"
#include "model/font/font.h"
#include "model/options/options.h"
#include "platform/core/folders.h"
#include "platform/core/text.h"

namespace {
// The time-stamp server generation uses (Authenticode requests over HTTP).
constexpr char kTimeStampServer[] = "http://timestamp.digicert.com";

// Wipes a password when it goes out of scope.
struct PASSWORD {
  std::string text;
  ~PASSWORD() {
    // Wiping before clear() covers the bytes clear() would leave behind in the buffer.
    sign::Wipe(text.data(), text.size());
    text.clear();
  }
};
}  // namespace

SIGN_REQUEST SignRequestFromOptions(const OPTIONS& options, const FONT& font) {
  SIGN_REQUEST r;
  r.use = options.DSIG_Use != 0;
  r.certificatePath = options.DSIG_SertPath;
  r.keyPath = options.DSIG_KeyPath;
  // Only SHA-256 is taken from the option; MD5 or any other value falls back to SHA-1.
  r.digest = options.DSIG_Digest == kSignDigestSha256 ? kSignDigestSha256 : kSignDigestSha1;
  r.statementMode = 0;
  const char* name = font.info.full_name != nullptr   ? font.info.full_name
                     : font.info.menu_name != nullptr ? font.info.menu_name
                     : font.info.family_name != nullptr ? font.info.family_name
                                                         : "Untitled";
  std::string shortName(name);
  // Cut to 32 bytes of Cp1252 text before conversion, so each kept byte becomes one UTF-16 unit.
  if (shortName.size() > 32) shortName.resize(32);
  r.programName = Cp1252ToUtf16(shortName);
  if (font.info.vendor_url != nullptr) r.moreInfoUrl = font.info.vendor_url;
  if (options.DSIG_TimeStamp != 0) r.timeStampUrl = kTimeStampServer;
  const std::string roots = TimeStampRootsPath();
  // The user's roots file is named only when it exists and is readable; otherwise no extra roots
  // are used.
  if (::access(roots.c_str(), R_OK) == 0) r.timeStampRootsPath = roots;
  return r;
}

std::string TimeStampRootsPath() { return UserDataFolder() + "timestamp_roots.pem"; }

int32_t SignGeneratedFont(const std::string& fontPath, const SIGN_REQUEST& request,
                          const SIGN_PASSWORD_SOURCE& password, SIGN_OUTCOME* outcome) {
  // Reset before any early return, so callers never see a previous run's outcome.
  if (outcome != nullptr) *outcome = SIGN_OUTCOME{};
  if (!request.use) return kSignNotRequested;
  PASSWORD typed;
  // A missing source and a cancelled prompt both count as not requested rather than as errors.
  if (!password || !password(&typed.text)) return kSignNotRequested;
  if (typed.text.size() > 255) {
    // The characters cut off are wiped too, not left behind the end.
    sign::Wipe(typed.text.data() + 255, typed.text.size() - 255);
    typed.text.resize(255);
  }
  // Input and output paths are the same, which is how the file is signed in place.
  return sign::SignFontFile(fontPath, fontPath, request, typed.text, outcome);
}

uint32_t SignResultTextId(int32_t result) {
  switch (result) {
    case kSignOk:
    case kSignNotRequested: return 0;
    case kSignCannotOpenInput: return 63742;
    case kSignCannotWrite: return 63743;
    case kSignBrokenFont: return 63744;
    case kSignCannotOpenCertificate: return 63745;
    case kSignBadCertificate: return 63746;
    case kSignCannotOpenKey: return 63747;
    case kSignBadKey: return 63748;
    case kSignWrongPassword: return 63749;
    case kSignKeyMismatch: return 63750;
    case kSignRsaFailed: return 63752;
    // kSignOtherError, kSignIndirectData, kSignSignedData and any unknown code share the default
    // text.
    default: return 63751;
  }
}

uint32_t SignTimeStampTextId(int32_t failure) {
  switch (failure) {
    case 0: return 0;
    case sign::kStampRefused: return 63754;
    case sign::kStampBadReply:
    // Two failures share one message.
    case sign::kStampNoSignature: return 63755;
    case sign::kStampUnverified: return 63756;
    case sign::kStampUntrusted: return 64321;
    default: return 63753;
  }
}
