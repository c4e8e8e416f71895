// Project files: every line is a plain call with literal arguments that
// Python's ast reads back (hostile paths included), the native files saved
// next to their sources, and what is refused or left out.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <map>

#include "files/font_list.h"
#include "files/generate.h"
#include "files/project_file.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support/options_guard.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"

namespace {

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

// Builds a one-glyph font carrying the given font name and releases it from its unique_ptr, so the
// caller gets a raw pointer to pass on, as every test does with FONT_LIST::Add.
FONT* NewFont(const char* name) {
  auto font = measure_test::MakeFont(1, 1000);
  StrAssign(&font->info.font_name, name);
  measure_test::AddBoxGlyph(*font, "A", {{10, 0, 590, 700}}, 600, 0x41);
  return font.release();
}

// A host that answers window placement from a map and records each replace question, answering
// every one with the fixed flag replace.
class PLACE_HOST : public GENERATE_HOST {
 public:
  // Elements 0 to 3 are copied into rect in order and element 4 into *state. In
  // LinesForTheOpenFonts, {10, 20, 610, 520, 2} comes out as Rect(10, 20, 610, 520) with state 2.
  std::map<int32_t, std::array<int32_t, 5>> windows;  // index: rect and state
  bool replace = false;
  std::vector<std::string> asked;
  // An index with no entry returns false and leaves rect and state unwritten. A font without an
  // entry gets no window line in the saved project.
  bool FontWindowPlace(int32_t index, int32_t rect[4], int32_t* state) override {
    auto it = windows.find(index);
    if (it == windows.end()) return false;
    for (int i = 0; i < 4; ++i) rect[i] = it->second[size_t(i)];
    *state = it->second[4];
    return true;
  }
  // Tests clear asked before each save, so its size counts the questions asked during that one
  // save.
  bool AskReplaceFile(const char* path) override {
    asked.push_back(path);
    return replace;
  }
};

// The project's statements as Python's ast sees them: one line per call,
// "open <hex of the path's bytes>" or "window <args>"; anything that is not
// a plain call of qv with literal arguments fails the script.
std::string ParsedProject(const std::string& path) {
  // Any top-level statement that is not a bare call on qv fails an assert, so the exit status is
  // nonzero. Paths are compared as bytes: literal_eval followed by os.fsencode must rebuild every
  // byte of the C++ string. A window's second argument must itself be a call of Rect, and its list
  // prints in Python's form, e.g. [10, 20, 610, 520].
  const char* script = R"(
import ast, os, sys
tree = ast.parse(open(sys.argv[1], 'rb').read())
for node in tree.body:
    assert isinstance(node, ast.Expr) and isinstance(node.value, ast.Call), ast.dump(node)
    call = node.value
    assert isinstance(call.func, ast.Attribute) and call.func.value.id == 'qv', ast.dump(node)
    if call.func.attr == 'Open':
        print('open', os.fsencode(ast.literal_eval(call.args[0])).hex())
    elif call.func.attr == 'SetFontWindow':
        rect = call.args[1]
        assert rect.func.id == 'Rect'
        print('window', ast.literal_eval(call.args[0]), [ast.literal_eval(a) for a in rect.args],
              ast.literal_eval(call.args[2]))
    else:
        raise SystemExit('unknown call ' + call.func.attr)
)";
  // The path becomes sys.argv[1]. On a nonzero exit the file's text is attached to the failure, so
  // the refused line can be seen.
  const auto run = test_run::RunProgram({QUORVIN_PYTHON, "-c", script, path});
  EXPECT_EQ(run.status, 0) << ReadFile(path);
  return run.out;
}

// Two lowercase digits per byte, high nibble first. Going through unsigned char keeps a byte such
// as 0xC3 as "c3" instead of a sign-extended value.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

// The cases include a quote, a line break followed by code, a trailing backslash, multibyte UTF-8,
// bytes that are not UTF-8, a tab with a control byte, and the surrogate case. Each must come back
// from Python as exactly the same bytes.
TEST(ProjectFile, HostilePathsRoundTripThroughPythonsAst) {
  const std::string cases[] = {
      "/fonts/plain.vfb",
      "/fonts/quo\"te.vfb",
      "/fonts/new\nline\")\nimport os.vfb",
      "/fonts/back\\slash\\",
      "/fonts/caf\xC3\xA9 \xF0\x9F\x98\x80.vfb",
      "/fonts/not-utf8-\xFF\xFE.vfb",
      "/fonts/tab\tand\x01control.vfb",
      "/fonts/surrogate-\xED\xA0\x80.vfb",
  };
  TempFolder folder;
  std::string text, expected;
  for (const std::string& path : cases) {
    // Lines end in \r\n, as the writer's own output does in LinesForTheOpenFonts.
    text += "qv.Open(" + ProjectPathLiteral(path) + ")\r\n";
    expected += "open " + Hex(path) + "\n";
    // Printable ASCII only: the literal never holds a raw line end.
    for (char c : ProjectPathLiteral(path)) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << path;
  }
  // TempFolder::Path() is joined to names without a separator, so it already ends in one.
  WriteFile(folder.Path() + "p.qvw", text);
  EXPECT_EQ(ParsedProject(folder.Path() + "p.qvw"), expected);
}

// Only the last extension is replaced, whatever its case, except an existing .VFB, which is kept
// as written. A dot in a folder name is not an extension, so "noext" gains ".vfb".
TEST(ProjectFile, NativePaths) {
  struct Case {
    const char* file;
    const char* native;
  };
  const Case cases[] = {
      {"/a/B.OTF", "/a/B.vfb"},   {"/a/B.VFB", "/a/B.VFB"}, {"/a/b.ttf", "/a/b.vfb"},
      {"/a.d/noext", "/a.d/noext.vfb"}, {"/a/x.y.pfb", "/a/x.y.vfb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(ProjectNativePath(c.file), c.native);
  }
}

TEST(ProjectFile, LinesForTheOpenFonts) {
  OptionsGuard options;
  TempFolder folder;
  const std::string dir = folder.Path();
  const std::string project = dir + "work.qvw";
  FONT_LIST list;
  list.interactive = 0;
  // Nothing open: an empty project.
  EXPECT_EQ(SaveProject(list, project.c_str(), nullptr, false), kGenerateOk);
  // An empty list gives an empty file, and a null host is accepted.
  EXPECT_EQ(ReadFile(project), "");

  // List order sets the indexes: Untitled is 0, B.OTF 1 and C.VFB 2, which is why the window entry
  // below is keyed 2.
  list.Add(NewFont("Untitled"), nullptr);            // no path: skipped
  FONT* otf = NewFont("FromOtf");
  StrAssign(&otf->file_name, (dir + "B.OTF").c_str());
  list.Add(otf, (dir + "B.OTF").c_str());
  FONT* vfb = NewFont("Native");
  StrAssign(&vfb->file_name, (dir + "C.VFB").c_str());
  list.Add(vfb, (dir + "C.VFB").c_str());
  PLACE_HOST host;
  // Only index 2 has a placement, so only C.VFB is followed by a window line. That line names the
  // font as -1 and has two spaces after the first comma, the exact form the reader insists on.
  host.windows[2] = {10, 20, 610, 520, 2};
  ASSERT_EQ(SaveProject(list, project.c_str(), &host, false), kGenerateOk);
  // B.OTF is listed under its native path B.vfb. C.VFB is already native and is listed as it
  // stands.
  EXPECT_EQ(ReadFile(project), "qv.Open(" + ProjectPathLiteral(dir + "B.vfb") + ")\r\nqv.Open(" +
                                   ProjectPathLiteral(dir + "C.VFB") +
                                   ")\r\nqv.SetFontWindow(-1,  Rect(10, 20, 610, 520), 2)\r\n");
  struct stat st {};
  // Both native files exist after the save, so a listed path always has a file behind it here.
  EXPECT_EQ(::stat((dir + "B.vfb").c_str(), &st), 0);
  EXPECT_EQ(::stat((dir + "C.VFB").c_str(), &st), 0);
  EXPECT_EQ(ParsedProject(project), "open " + Hex(dir + "B.vfb") + "\nopen " + Hex(dir + "C.VFB") +
                                        "\nwindow -1 [10, 20, 610, 520] 2\n");
}

// D.vfb already holds foreign bytes. Only the last case replaces it, so the first two cases must
// run before it to find that content still in place.
TEST(ProjectFile, AnUnrelatedFileNextToTheSourceIsNotReplacedUnasked) {
  OptionsGuard options;
  TempFolder folder;
  const std::string dir = folder.Path();
  const std::string project = dir + "work.qvw";
  WriteFile(dir + "D.vfb", "someone else's file");
  FONT_LIST list;
  list.interactive = 0;
  FONT* font = NewFont("D");
  StrAssign(&font->file_name, (dir + "D.otf").c_str());
  list.Add(font, (dir + "D.otf").c_str());
  PLACE_HOST host;
  struct Case {
    const char* name;
    bool interactive;
    bool replace;
    int32_t result;
    bool listed;
  };
  const Case cases[] = {
      {"silent: refused", false, true, kGenerateWriteFailed, false},
      {"asked, No", true, false, kGenerateWriteFailed, false},
      {"asked, Yes", true, true, kGenerateOk, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.replace = c.replace;
    host.asked.clear();
    EXPECT_EQ(SaveProject(list, project.c_str(), &host, c.interactive), c.result);
    // A silent save never asks; an interactive one asks exactly once, about D.vfb.
    EXPECT_EQ(host.asked.size(), c.interactive ? 1u : 0u);
    // Keeping the foreign file and leaving the font out of the project go together: a refused
    // native save gets no Open line.
    EXPECT_EQ(ReadFile(dir + "D.vfb") == "someone else's file", !c.listed);
    EXPECT_EQ(ReadFile(project).find("qv.Open(") != std::string::npos, c.listed);
  }
}

TEST(ProjectFile, AFontThatCannotBeSavedGetsNoLine) {
  OptionsGuard options;
  TempFolder folder;
  const std::string dir = folder.Path();
  // Because plain is a file, nothing under plain/ can be created, so E's native save fails.
  WriteFile(dir + "plain", "x");  // a file where a folder would be
  FONT_LIST list;
  list.interactive = 0;
  FONT* lost = NewFont("Lost");
  StrAssign(&lost->file_name, (dir + "plain/E.ttf").c_str());
  list.Add(lost, (dir + "plain/E.ttf").c_str());
  FONT* kept = NewFont("Kept");
  StrAssign(&kept->file_name, (dir + "F.vfb").c_str());
  list.Add(kept, (dir + "F.vfb").c_str());
  const std::string project = dir + "work.qvw";
  // The save reports the failure but still writes the project, listing only the font that was
  // saved.
  EXPECT_EQ(SaveProject(list, project.c_str(), nullptr, false), kGenerateWriteFailed);
  EXPECT_EQ(ReadFile(project), "qv.Open(" + ProjectPathLiteral(dir + "F.vfb") + ")\r\n");
  // Through the dispatcher's route.
  RegisterProjectRoute();
  // The dispatcher route for kFormatProject gives the same failure as calling SaveProject
  // directly.
  EXPECT_EQ(GenerateFont(&list, kept, project.c_str(), 0, kFormatProject, 1), kGenerateWriteFailed);
  // Clears the route again, so the registration does not outlast this test.
  RegisterGenerateRoute(kFormatProject, nullptr);
}

}  // namespace

namespace {

// The reader takes back every path the writer writes, byte for byte, with
// the window line that follows it.
TEST(ProjectRead, ReadsBackWhatTheWriterWrites) {
  const std::string paths[] = {
      "/fonts/plain.vfb",
      "/fonts/quo\"te.vfb",
      "/fonts/new\nline\")\nimport os.vfb",
      "/fonts/back\\slash\\",
      "/fonts/caf\xC3\xA9 \xF0\x9F\x98\x80.vfb",
      "/fonts/not-utf8-\xFF\xFE.vfb",
      "/fonts/tab\tand\x01control.vfb",
      "/fonts/surrogate-\xED\xA0\x80.vfb",
  };
  std::string text;
  for (const std::string& path : paths) {
    text += "qv.Open(" + ProjectPathLiteral(path) + ")\r\n";
    // Paths of even length are followed by a window line, giving a mix of entries with and without
    // one. The left edge of -10 checks that a negative value is read.
    if (path.size() % 2 == 0) text += "qv.SetFontWindow(-1,  Rect(-10, 20, 610, 520), 2)\r\n";
  }
  std::vector<PROJECT_ENTRY> entries;
  READ_ERROR error;
  ASSERT_TRUE(ParseProject(text, &entries, &error));
  // A window line fills the entry before it and adds none of its own, so the count equals the
  // number of Open lines.
  ASSERT_EQ(entries.size(), std::size(paths));
  for (size_t k = 0; k < entries.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Hex(entries[k].path), Hex(paths[k]));
    EXPECT_EQ(entries[k].hasWindow, paths[k].size() % 2 == 0);
    if (entries[k].hasWindow) {
      EXPECT_EQ(entries[k].left, -10);
      EXPECT_EQ(entries[k].top, 20);
      EXPECT_EQ(entries[k].right, 610);
      EXPECT_EQ(entries[k].bottom, 520);
      EXPECT_EQ(entries[k].state, 2);
    }
  }
  // An empty file is an empty project.
  ASSERT_TRUE(ParseProject("", &entries, &error));
  EXPECT_TRUE(entries.empty());
}

// Anything but the two line forms refuses the whole file, naming the line:
// nothing in it is run or opened.
TEST(ProjectRead, OtherLinesRefuseTheWholeFile) {
  const std::string open = "qv.Open(\"/f/a.vfb\")\n";
  struct Case {
    const char* what;
    std::string text;
    int32_t line;
    uint32_t reason;
  } cases[] = {
      {"a statement", open + "import os\n", 2, 65160},
      {"a script call", "__import__('os').system('touch /tmp/x')\n", 1, 65160},
      {"a raw string", "qv.Open(r\"/f/a.vfb\")\n", 1, 65162},
      {"text after the call", "qv.Open(\"/f/a.vfb\"); qv.Quit()\n", 1, 65160},
      {"an unended literal", "qv.Open(\"/f/a.vfb)\n", 1, 65162},
      {"a NUL escape", "qv.Open(\"/f/a\\x00.vfb\")\n", 1, 65162},
      {"an unknown escape", "qv.Open(\"/f/a\\n.vfb\")\n", 1, 65162},
      {"a lone surrogate", "qv.Open(\"/f/\\ud800.vfb\")\n", 1, 65162},
      {"a raw line byte", "qv.Open(\"/f/\xC3\xA9.vfb\")\n", 1, 65162},
      {"an empty path", "qv.Open(\"\")\n", 1, 65162},
      {"a window first", "qv.SetFontWindow(-1,  Rect(0, 0, 1, 1), 0)\n" + open, 1, 65161},
      {"two windows", open + "qv.SetFontWindow(-1,  Rect(0, 0, 1, 1), 0)\nqv.SetFontWindow(-1,  Rect(0, 0, 1, 1), 0)\n",
       3, 65161},
      {"a state of 3", open + "qv.SetFontWindow(-1,  Rect(0, 0, 1, 1), 3)\n", 2, 65163},
      {"an edge past 32 bits", open + "qv.SetFontWindow(-1,  Rect(0, 0, 2147483648, 1), 0)\n", 2, 65163},
      {"one space", open + "qv.SetFontWindow(-1, Rect(0, 0, 1, 1), 0)\n", 2, 65160},
      {"another font", open + "qv.SetFontWindow(0,  Rect(0, 0, 1, 1), 0)\n", 2, 65160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting with one "untouched" entry shows that a refused file leaves the output vector as it
    // was, neither cleared nor partly filled.
    std::vector<PROJECT_ENTRY> entries(1);
    entries[0].path = "untouched";
    READ_ERROR error;
    std::string bad;
    EXPECT_FALSE(ParseProject(c.text, &entries, &error, &bad));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, "untouched");
    EXPECT_EQ(error.code, kReadErrorBadData);
    EXPECT_EQ(error.part, kReadPartLine);
    EXPECT_EQ(error.record, c.line);
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_FALSE(bad.empty());
  }
}

TEST(ProjectRead, FilesTooLargeOrMissingAreNotRead) {
  TempFolder folder;
  std::vector<PROJECT_ENTRY> entries;
  READ_ERROR missing;
  EXPECT_FALSE(ReadProjectFile((folder.Path() + "none.qvw").c_str(), &entries, &missing));
  EXPECT_EQ(missing.code, kReadErrorCannotOpen);
  // One byte over kProjectMaxBytes draws the same code as a missing file.
  WriteFile(folder.Path() + "big.qvw", std::string(kProjectMaxBytes + 1, '\n'));
  READ_ERROR big;
  EXPECT_FALSE(ReadProjectFile((folder.Path() + "big.qvw").c_str(), &entries, &big));
  EXPECT_EQ(big.code, kReadErrorCannotOpen);
  WriteFile(folder.Path() + "ok.qvw", "qv.Open(\"/f/a.vfb\")\r\n");
  READ_ERROR none;
  // entries is reused from the failed calls; the read leaves exactly the one entry in the file.
  EXPECT_TRUE(ReadProjectFile((folder.Path() + "ok.qvw").c_str(), &entries, &none));
  EXPECT_EQ(entries.size(), 1u);
}

}  // namespace
