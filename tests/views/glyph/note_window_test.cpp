// The shared note window: it keeps its note by font, glyph and index, so
// that an emptied text deletes that note and no other, a text typed for a
// note that went away (or a font that closed) changes nothing, and opening
// it on another note first applies the text of the one shown.
#include "views/glyph/note_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/notes.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"

namespace {

class NoteWindowTest : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(main.Start());
    font = measure_test::MakeFont(2);
    glyph = measure_test::AddBoxGlyph(*font, "a", {{0, 0, 100, 100}});
    ResetNotes();
    main.fonts.push_back(font.get());
  }
  void ResetNotes() {
    glyph->FreeNotes();
    for (const char* text : {"first", "second", "third"}) {
      NOTE note;
      note.positions[0] = {10, 20};
      note.positions[1] = {30, 40};
      note.text = StrDup(text);
      glyph->notes.Edit().Append(&note, 1);
    }
  }
  void TearDown() override {
    DestroyNoteWindow();
    main.Close();
    HostTest::TearDown();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    const auto& notes = glyph->notes.Get();
    for (int32_t i = 0; i < notes.count; ++i) out.push_back(notes.data[i].text != nullptr ? notes.data[i].text : "");
    return out;
  }
  NOTE_TARGET Target(int32_t note) const {
    NOTE_TARGET t;
    t.font = font.get();
    t.glyph = 0;
    t.note = note;
    t.at = SHORTPOINT(70, 80);
    return t;
  }

  host_test::RecordingMainFrame main;
  std::unique_ptr<FONT> font;
  GLYPH* glyph = nullptr;
};

TEST_F(NoteWindowTest, EachTextChangesOnlyTheNoteItNamesAsOneUndoStep) {
  struct CASE {
    const char* name;
    int32_t note;
    const char* text;
    bool changed;
    std::vector<std::string> after;
  } const cases[] = {
      {"emptied: that note only goes", 1, "", true, {"first", "third"}},
      {"changed", 2, "new", true, {"first", "second", "new"}},
      {"unchanged", 0, "first", false, {"first", "second", "third"}},
      {"a note gone since", 3, "", false, {"first", "second", "third"}},
      {"a new note", -1, "added", true, {"first", "second", "third", "added"}},
      {"a new note left empty", -1, "", false, {"first", "second", "third"}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    ResetNotes();
    main.sent.clear();
    EXPECT_EQ(ApplyNoteText(Target(c.note), c.text), c.changed);
    EXPECT_EQ(Texts(), c.after);
    EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), c.changed ? 1u : 0u);
    EXPECT_EQ(main.Of(QVGLYPH_CHANGED).size(), c.changed ? 1u : 0u);
  }
  // A new note stands at the click point in every master.
  glyph->FreeNotes();
  ASSERT_TRUE(ApplyNoteText(Target(-1), "x"));
  EXPECT_EQ(glyph->notes.Get().data[0].positions[1], (__POINT<int32_t, int32_t>{70, 80}));
}

TEST_F(NoteWindowTest, AClosedFontTakesNothing) {
  main.fonts.clear();
  EXPECT_FALSE(ApplyNoteText(Target(0), ""));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(main.Of(QVGLYPH_SAVEUNDO).empty());
}

TEST_F(NoteWindowTest, OpeningOnAnotherNoteAppliesTheShownTextFirst) {
  OpenNoteWindow(Target(0), POINT{50, 50});
  ASSERT_NE(ShownNoteTarget(), nullptr);
  EXPECT_EQ(NoteWindowText(), "first");
  SetNoteWindowText("edited");
  OpenNoteWindow(Target(2), POINT{60, 60});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"edited", "second", "third"}));
  EXPECT_EQ(ShownNoteTarget()->note, 2);
  EXPECT_EQ(NoteWindowText(), "third");
  // Emptied and closed: only the shown note goes.
  SetNoteWindowText("");
  ApplyNoteWindow();
  EXPECT_EQ(ShownNoteTarget(), nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"edited", "second"}));
  // Applying a hidden window does nothing.
  main.sent.clear();
  ApplyNoteWindow();
  EXPECT_TRUE(main.Of(QVGLYPH_SAVEUNDO).empty());
}

}  // namespace
