// Expand Names File on a real window: the names and indexes it adds, the
// replace question, and the user copy it writes (asked before replacing).
#include <cstring>
#include <memory>
#include <string>

#include "model/text/nametable.h"
#include "platform/host/message_box.h"
#include "tests/support/temp_files.h"
#include "tests/views/font/frame_fixture.h"

namespace font_frame_test {
namespace {

TEST_F(FontFrameTest, ExpandNamesFileWritesAUserCopyWithTheGlyphIndexes) {
  test_files::TempFolder folder;
  std::strcpy(GlobalOptions().SharedPathUser, folder.Path().c_str());
  std::strcpy(GlobalOptions().NamesFileName, "STANDARD.NAM");
  const std::string table = "%%QUORVIN NAMETABLE\r\n0x0041 A\r\n0x0042 B\r\n";
  NAMETABLE names;
  ASSERT_EQ(1, names.ReadText(reinterpret_cast<const uint8_t*>(table.data()), table.size()));
  SetCurrentNameTable(&names);
  // A (0), B (1), C (2), space (3), Aring (4).
  FCHART* frame = Open(AddFont(LatinFont()));
  const std::string copy = folder.Path() + "mapping/STANDARD.NAM";
  struct Case {
    int32_t answer;
    std::string written;
  } cases[] = {
      {IDNO, "%%QUORVIN NAMETABLE\r\n0x0002 C\r\n0x0003 space\r\n0x0004 Aring\r\n0x0041 A\r\n0x0042 B\r\n"},
      {IDYES, "%%QUORVIN NAMETABLE\r\n0x0000 A\r\n0x0001 B\r\n0x0002 C\r\n0x0003 space\r\n0x0004 Aring\r\n"},
  };
  bool exists = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    host_test::AnswerNextModal(c.answer);
    if (exists) host_test::AnswerNextModal(IDYES);  // replace the user copy
    frame->SendMessage(WM_COMMAND, ID_FONT_EXPAND_NAMES, 0);
    EXPECT_EQ(test_files::ReadFile(copy), c.written);
    exists = true;
  }
  // Declining to replace the user copy leaves it as it was.
  const std::string before = test_files::ReadFile(copy);
  host_test::AnswerNextModal(IDNO);
  host_test::AnswerNextModal(IDNO);
  frame->SendMessage(WM_COMMAND, ID_FONT_EXPAND_NAMES, 0);
  EXPECT_EQ(test_files::ReadFile(copy), before);
  // Cancel asks nothing more.
  host_test::AnswerNextModal(IDCANCEL);
  frame->SendMessage(WM_COMMAND, ID_FONT_EXPAND_NAMES, 0);
  SetCurrentNameTable(nullptr);
  frame->DestroyWindow();
}

}  // namespace
}  // namespace font_frame_test
