// Save Encoding on a real window: what it proposes and writes in each mode,
// when it is enabled, and that a failed write adds no encoding.
#include <sys/stat.h>

#include <memory>
#include <string>

#include "files/encoding_list.h"
#include "model/data/encoding.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/modal_script.h"
#include "tests/support/temp_files.h"
#include "tests/views/font/frame_fixture.h"
#include "ui/save_encoding_dlg.h"

namespace font_frame_test {
namespace {

bool Enabled(FCHART* frame, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  EXPECT_TRUE(ui.DoUpdate(frame, 0));
  return ui.m_enabled;
}

void AnswerSave(int32_t result, const std::string& file) {
  ModalAnswer answer;
  answer.kind = "file-save";
  answer.result = result;
  answer.values = {{ANSWER_FILE_NAME, file}};
  PushModalAnswer(answer);
}

std::unique_ptr<FONT> Named(const char* name) {
  auto font = MakeFont("Enc", {Box("A", {0x41}), Box("B", {0x42}), Box(nullptr, {})});
  StrAssign(&font->info.font_name, name);
  return font;
}

TEST_F(FontFrameTest, SaveEncodingInGlyphIndexModeWritesTheGlyphOrder) {
  test_files::TempFolder folder;
  FCHART* frame = Open(AddFont(Named("EncSans")));
  const int32_t id = NextUserEncodingId();
  const int32_t known = EncodingList().items.count;
  ASSERT_TRUE(Enabled(frame, ID_FONT_SAVE_ENCODING));
  AnswerSave(IDOK, folder.Path() + "order.enc");
  frame->SendMessage(WM_COMMAND, ID_FONT_SAVE_ENCODING, 0);
  const std::string text = test_files::ReadFile(folder.Path() + "order.enc");
  // The proposed name and the next id; an unnamed glyph writes "_" and its index.
  EXPECT_EQ(text, "%%QUORVIN ENCODING: " + std::to_string(id) + "; EncSans #" + std::to_string(id) +
                      "\r\nA 0\r\nB 1\r\n_2 2\r\n");
  EXPECT_EQ(EncodingList().items.count, known);
}

TEST_F(FontFrameTest, SaveEncodingInNamesModeAddsTheEncodingOnlyWhenWritten) {
  test_files::TempFolder folder;
  auto font = Named("EncSans");
  font->encoding_id = 4711;
  FCHART* frame = Open(AddFont(std::move(font)));
  frame->SetNamesMode();
  ASSERT_TRUE(Enabled(frame, ID_FONT_SAVE_ENCODING));
  const int32_t known = EncodingList().items.count;
  const int32_t id = NextUserEncodingId();
  // A target that cannot be written (a folder of that name): reported, nothing added.
  ASSERT_EQ(mkdir((folder.Path() + "taken.enc").c_str(), 0700), 0);
  AnswerSave(IDOK, folder.Path() + "taken.enc");
  host_test::AnswerNextModal(IDOK);  // the failure's message
  frame->SendMessage(WM_COMMAND, ID_FONT_SAVE_ENCODING, 0);
  EXPECT_EQ(EncodingList().items.count, known);
  // Written: the list knows it by its id and name.
  AnswerSave(IDOK, folder.Path() + "mine.enc");
  frame->SendMessage(WM_COMMAND, ID_FONT_SAVE_ENCODING, 0);
  ASSERT_EQ(EncodingList().items.count, known + 1);
  const ENCODING_FILE& added = EncodingList().items.data[known];
  EXPECT_EQ(added.id, id);
  EXPECT_STREQ(added.name, ("EncSans #" + std::to_string(id)).c_str());
  EXPECT_EQ(NextUserEncodingId(), id + 1);
  // A standard encoding is not saved again.
  frame->GetFont()->encoding_id = 1;
  EXPECT_FALSE(Enabled(frame, ID_FONT_SAVE_ENCODING));
}

}  // namespace
}  // namespace font_frame_test
