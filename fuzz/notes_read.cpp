// Reads arbitrary bytes as a run of notes for a master count taken from the
// first byte (17 included, which every read must refuse). A refused note
// must stay as it was; an accepted one must write out and read back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/glyph/notes.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"
#include "model/base/strings.h"

namespace {

std::vector<uint8_t> Form(const NOTE& n, int32_t masters) {
  BYTESTREAM s;
  s.growable = 1;
  n.Write(s, masters);
  return std::vector<uint8_t>(s.GetStart(), s.GetStart() + s.GetLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  int32_t masters = data[0] % 18;
  std::vector<uint8_t> input(data + 1, data + size);
  BYTESTREAM stream;
  stream.OpenRead(input.data(), int32_t(input.size()));
  NOTE note;
  note.text = StrDup("first");
  while (stream.GetRemaining() > 0) {
    std::vector<uint8_t> before = Form(note, 16);
    char* text = note.text;
    // A refusal names its reason and changes nothing.
    READ_CURSOR cursor(stream);
    if (!note.Read(cursor, masters)) {
      if (!cursor.Failed() || note.text != text || Form(note, 16) != before) std::abort();
      break;
    }
    if (note.text && (std::strlen(note.text) > 1023 || std::strlen(note.text) == 0)) std::abort();
    std::vector<uint8_t> once = Form(note, masters);
    BYTESTREAM back;
    back.OpenRead(once.data(), int32_t(once.size()));
    NOTE copy;
    if (!copy.Read(back, masters) || Form(copy, masters) != once) std::abort();
    copy.FreeText();
  }
  note.FreeText();
  return 0;
}
