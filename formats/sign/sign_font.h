// Signing a generated font: the entry the generation routes call after a
// font file has been written, when the option DSIG_Use asks for it.
//
// SignGeneratedFont reads the certificate (or certificate bundle) and the
// private key named by the request, signs the font at fontPath and, only
// when every step succeeded, replaces that file by the signed one (a DSIG
// table with one PKCS#7 signature). On any failure the file stays as it was
// written, unsigned, and the answer is the negative code that says why
// (SignResultTextId gives its message).
//
// The password is asked for through the caller's source each time a key has
// to be read; the driver wipes its copy when signing ends and never stores
// it anywhere.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class FONT;
class OPTIONS;

// ---- Digest choices ----
constexpr int32_t kSignDigestMd5 = 0;
constexpr int32_t kSignDigestSha1 = 1;    // the default
constexpr int32_t kSignDigestSha256 = 2;

// ---- Answers of SignGeneratedFont ----
constexpr int32_t kSignOk = 0;
constexpr int32_t kSignNotRequested = -1;      // signing is off, or the password was not given
constexpr int32_t kSignOtherError = -2;        // failure of another kind
constexpr int32_t kSignCannotOpenInput = -3;   // the font cannot be opened
constexpr int32_t kSignCannotWrite = -4;       // the signed file cannot be written
constexpr int32_t kSignBrokenFont = -5;        // the font's table structure is broken
constexpr int32_t kSignCannotOpenCertificate = -6;
constexpr int32_t kSignBadCertificate = -7;    // no certificate could be read
constexpr int32_t kSignCannotOpenKey = -8;
constexpr int32_t kSignBadKey = -9;            // the private key file is malformed
constexpr int32_t kSignWrongPassword = -10;    // the password does not decrypt the key
constexpr int32_t kSignKeyMismatch = -11;      // no certificate carries the key's public key
constexpr int32_t kSignRsaFailed = -12;        // the RSA operation failed
constexpr int32_t kSignIndirectData = -22;     // the signed content could not be built
constexpr int32_t kSignSignedData = -23;       // the signature could not be built

// What to sign with. SignRequestFromOptions fills it the way generation does.
struct SIGN_REQUEST {
  bool use = false;                  // DSIG_Use
  std::string certificatePath;       // DSIG_SertPath (file system bytes)
  std::string keyPath;               // DSIG_KeyPath (file system bytes)
  int32_t digest = kSignDigestSha1;  // kSignDigest*
  int32_t statementMode = 0;         // 0 none, 1 individual, 2 commercial
  std::u16string programName;        // shown in the signature; empty for none
  std::string moreInfoUrl;           // the font's vendor URL; empty for none
  std::string timeStampUrl;          // empty: no time stamp
  // The roots the time stamp server's certificate must chain to: the
  // system's OpenSSL store, and a PEM file of the user's (empty: none).
  bool timeStampSystemRoots = true;
  std::string timeStampRootsPath;
};

// The user's own trusted roots for time stamps: "timestamp_roots.pem" in
// the user's data folder.
std::string TimeStampRootsPath();

// The request generation makes for a font: the DSIG_* options, SHA-1 unless
// DSIG_Digest chooses SHA-256, statement 0, the font's full, menu or family name (else
// "Untitled", at most 32 characters) and its vendor URL; the program's time
// stamp server when DSIG_TimeStamp is set, checked against the system's
// roots and the user's TimeStampRootsPath file when it exists.
SIGN_REQUEST SignRequestFromOptions(const OPTIONS& options, const FONT& font);

// Gives the private key's password: true with it in *password, false when
// the user cancelled. Called at most once per signing.
using SIGN_PASSWORD_SOURCE = std::function<bool(std::string* password)>;

// What happened beside the answer.
struct SIGN_OUTCOME {
  bool timeStampAsked = false;   // a time stamp server was given
  bool timeStamped = false;      // its countersignature is in the signature
  int32_t timeStampFailure = 0;  // why not, when asked and not stamped (negative)
};

// Signs the font file at fontPath in place (see above). Answers kSignOk or a
// negative code; kSignNotRequested when request.use is false or the
// password source answered false.
int32_t SignGeneratedFont(const std::string& fontPath, const SIGN_REQUEST& request,
                          const SIGN_PASSWORD_SOURCE& password, SIGN_OUTCOME* outcome = nullptr);

// The string-table text of a negative answer ("Font was not signed: ...");
// 0 for kSignOk and kSignNotRequested.
uint32_t SignResultTextId(int32_t result);
// The text that says why a signed font carries no time stamp
// (SIGN_OUTCOME::timeStampFailure); 0 for none.
uint32_t SignTimeStampTextId(int32_t failure);
