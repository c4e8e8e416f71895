// Signing on the TrueType route: the target is signed in place when
// DSIG_Use asks for it; the password is asked once per session, kept only
// in memory, and forgotten when it does not open the key; a failure leaves
// the unsigned font and answers a code of its own.
#include <gtest/gtest.h>

#include <cstring>

#include "files/font_list.h"
#include "files/generate.h"
#include "formats/sign/sign_font.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/options/options.h"
#include "tests/formats/sign/sign_fixtures.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support/options_guard.h"

namespace {

using sign_test::Fixtures;

// Plays the user during generation: each password request is counted and, when give is true,
// answer is written into the caller's string; a false give reports a cancel and leaves the string
// as it was. Each message shown is recorded by its id.
class SIGNING_HOST : public GENERATE_HOST {
 public:
  std::string answer;
  bool give = true;
  // Never reset between steps, so each step's expected count includes the asks of the steps before
  // it.
  int32_t asked = 0;
  std::vector<uint32_t> shown;
  bool AskSigningPassword(std::string* password) override {
    ++asked;
    if (give) *password = answer;
    return give;
  }
  void ShowMessage(uint32_t textId) override { shown.push_back(textId); }
};

// Reads the sfnt table directory: the big-endian table count at bytes 4 and 5, then 16-byte
// entries from byte 12 whose first four bytes are the tag. For example, with a count of 3 the tags
// sit at 12, 28 and 44. The loop stops at any entry that would run past the file's end.
bool HasDsig(const std::string& path) {
  const std::string font = test_files::ReadFile(path);
  if (font.size() < 12) return false;
  const int n = uint8_t(font[4]) << 8 | uint8_t(font[5]);
  for (int i = 0; i < n && 12 + 16 * i + 4 <= int(font.size()); ++i)
    if (font.compare(12 + 16 * size_t(i), 4, "DSIG") == 0) return true;
  return false;
}

TEST(GenerateSigning, TrueTypeTargetSignedWithTheSessionsPassword) {
  REQUIRE_FIXTURES();
  OptionsGuard options;
  OPTIONS& o = GlobalOptions();
  o.DSIG_Use = 1;
  std::strcpy(o.DSIG_SertPath, Fixtures().Path("cert.der").c_str());
  std::strcpy(o.DSIG_KeyPath, Fixtures().Path("strong.pvk").c_str());
  auto font = measure_test::MakeFont(1, 1000);
  StrAssign(&font->info.font_name, "Signed-Regular");
  measure_test::AddBoxGlyph(*font, ".notdef", {{50, 0, 450, 700}}, 500);
  measure_test::AddBoxGlyph(*font, "A", {{10, 0, 590, 700}}, 600, 0x41);
  test_files::TempFolder folder;
  const std::string target = folder.Path() + "font.ttf";
  FONT_LIST list;

  struct Step {
    const char* name;
    bool give;
    const char* answer;
    int32_t result;
    int32_t asked;      // the host's count after the step
    bool signedFont;
    uint32_t message;   // 0: none shown
  };
  // The steps share one list and host and run in order, each relying on the one before: the wrong
  // password is forgotten, so the third step asks again, and the password kept from the third lets
  // the fourth sign without asking, so its answer is never read.
  const Step steps[] = {
      {"cancelled: written unsigned", false, "", kGenerateNotSigned, 1, false, 0},
      {"wrong password: said, and forgotten", true, "wrong", kGenerateNotSigned, 2, false,
       SignResultTextId(kSignWrongPassword)},
      {"asked again, signs", true, "secret", kGenerateOk, 3, true, 0},
      {"the session's password, not asked", true, "ignored", kGenerateOk, 3, true, 0},
  };
  SIGNING_HOST host;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    host.give = s.give;
    host.answer = s.answer;
    // Only shown is cleared, so messages are checked per step while asked stays a running total.
    host.shown.clear();
    // The host is installed only around the call and removed after it, so the silent runs below
    // have no host to ask.
    SetGenerateHost(&host);
    const int32_t result = GenerateFont(&list, font.get(), target.c_str(), 0, 3, -1);
    SetGenerateHost(nullptr);
    EXPECT_EQ(result, s.result);
    EXPECT_EQ(host.asked, s.asked);
    EXPECT_EQ(HasDsig(target), s.signedFont);
    EXPECT_EQ(host.shown, s.message == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{s.message});
    // Any unsigned result, a cancel included, must leave the session's password empty.
    if (!s.signedFont) EXPECT_STREQ(o.DSIG_Password, "");
  }
  EXPECT_NE(GenerateResultTextId(kGenerateNotSigned), 0u);

  // Silent runs never ask: without the session's password nothing is signed.
  std::memset(o.DSIG_Password, 0, sizeof o.DSIG_Password);
  EXPECT_EQ(GenerateFont(nullptr, font.get(), target.c_str(), 0, 3, -1), kGenerateNotSigned);
  EXPECT_FALSE(HasDsig(target));
  // With signing off, the same silent run succeeds, so the not-signed code comes only from the
  // signing step.
  o.DSIG_Use = 0;
  EXPECT_EQ(GenerateFont(nullptr, font.get(), target.c_str(), 0, 3, -1), kGenerateOk);
}

// "DSIG_Digest" picks the signature's digest: 2 SHA-256, anything else
// the default SHA-1; the written DSIG names the algorithm chosen.
TEST(GenerateSigning, DigestOptionChoosesTheAlgorithm) {
  REQUIRE_FIXTURES();
  OptionsGuard options;
  OPTIONS& o = GlobalOptions();
  auto font = measure_test::MakeFont(1, 1000);
  StrAssign(&font->info.font_name, "Signed-Regular");
  measure_test::AddBoxGlyph(*font, ".notdef", {{50, 0, 450, 700}}, 500);
  measure_test::AddBoxGlyph(*font, "A", {{10, 0, 590, 700}}, 600, 0x41);
  o.DSIG_Use = 1;
  std::strcpy(o.DSIG_SertPath, Fixtures().Path("cert.der").c_str());
  std::strcpy(o.DSIG_KeyPath, Fixtures().Path("strong.pvk").c_str());
  std::strcpy(o.DSIG_Password, "secret");
  test_files::TempFolder folder;
  const std::string target = folder.Path() + "font.ttf";
  // The written file is searched for both byte sequences; only the one that belongs to the chosen
  // digest may appear.
  const std::string sha1 = {0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02, 0x1A};
  const std::string sha256 = {0x06, 0x09, 0x60, char(0x86), 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01};
  struct Case {
    int32_t option;
    int32_t digest;
  };
  const Case cases[] = {{1, kSignDigestSha1}, {2, kSignDigestSha256}, {0, kSignDigestSha1}, {7, kSignDigestSha1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // The password was set beforehand, so every run here is silent and needs no host.
    o.DSIG_Digest = c.option;
    // Both the request built from the options and the signed file are checked, so the option is
    // confirmed to reach the written font.
    EXPECT_EQ(SignRequestFromOptions(o, *font).digest, c.digest);
    ASSERT_EQ(GenerateFont(nullptr, font.get(), target.c_str(), 0, 3, -1), kGenerateOk);
    const std::string written = test_files::ReadFile(target);
    EXPECT_TRUE(HasDsig(target));
    EXPECT_EQ(written.find(sha256) != std::string::npos, c.digest == kSignDigestSha256);
    EXPECT_EQ(written.find(sha1) != std::string::npos, c.digest == kSignDigestSha1);
  }
  // Wipes the password buffer once the cases are done.
  std::memset(o.DSIG_Password, 0, sizeof o.DSIG_Password);
}

}  // namespace
