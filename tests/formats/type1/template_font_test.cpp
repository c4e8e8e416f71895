// The template font: the background-byte coding, the compressed file (built
// here byte by byte), placement, the plain file and lookups above 0xFFFF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/type1/template_font.h"
#include "tests/support/temp_files.h"

namespace {

// The coding of bytes: background 0, a literal for every non-zero byte.
std::vector<uint8_t> Code(const std::vector<uint8_t>& plain) {
  // The first byte names the background value; this helper always codes against 0, so every
  // non-zero byte becomes a literal.
  std::vector<uint8_t> out = {0};
  // One mask bit per input byte, rounded up to whole bytes: 9 bytes need 2 mask bytes.
  std::vector<uint8_t> mask((plain.size() + 7) / 8, 0), literals;
  for (size_t i = 0; i < plain.size(); i++)
    if (plain[i] != 0) {
      // Bits run from the high bit down, so byte 3 of a group of eight sets 0x10, as in the golden
      // {0x01, 0x10, 0x05}.
      mask[i / 8] |= uint8_t(0x80 >> (i % 8));
      literals.push_back(plain[i]);
    }
  // The layout is background, then the whole mask, then the literals in input order.
  out.insert(out.end(), mask.begin(), mask.end());
  out.insert(out.end(), literals.begin(), literals.end());
  return out;
}

// Writes the low `bytes` bytes of v, most significant first, so Big(f, 1, 2) gives 0x00 0x01.
void Big(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; i--) out.push_back(uint8_t(v >> (8 * i)));
}
// Always four bytes, least significant first; the two block lengths below use it.
void Little(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
}

// One glyph to pack: code may exceed 0xFFFF, and bottom is signed so a glyph can reach below the
// baseline.
struct GLYPH_IN {
  uint32_t code;
  uint8_t bytesPerRow, width, height;
  int8_t bottom;
  std::vector<uint8_t> rows;  // 1 bits ink
};

// A compressed template file of the glyphs.
std::vector<uint8_t> CompressedFile(const std::vector<GLYPH_IN>& glyphs) {
  std::vector<uint8_t> f = {'Q', 'V', 'N', 'w', 'T', 'm', 'p', 'l'};
  Big(f, 1, 4);
  // Each string goes out as a two-byte big-endian length and then its bytes, so the empty one is
  // just 0x00 0x00.
  for (const char* t : {"Name", "", "x"}) {
    Big(f, uint32_t(std::strlen(t)), 2);
    f.insert(f.end(), t, t + std::strlen(t));
  }
  f.push_back(0);
  f.push_back(0);
  Big(f, 1, 2);
  Big(f, 2, 2);
  f.push_back('h');
  f.push_back('i');
  const size_t n = glyphs.size();
  // The glyph count is written as four big-endian bytes, followed by four zero bytes.
  Big(f, uint32_t(n), 4);
  for (int i = 0; i < 4; i++) f.push_back(0);
  // Ten planes of n bytes each hold one field of every glyph per plane: planes 0 to 3 are the
  // code's bytes, high first, then come bytesPerRow, bottom, width and height, while planes 5 and
  // 9 stay zero.
  std::vector<uint8_t> planes(10 * n);
  for (size_t g = 0; g < n; g++) {
    const GLYPH_IN& in = glyphs[g];
    for (int k = 0; k < 4; k++) planes[size_t(k) * n + g] = uint8_t(in.code >> (24 - 8 * k));
    planes[4 * n + g] = in.bytesPerRow;
    planes[6 * n + g] = uint8_t(in.bottom);
    planes[7 * n + g] = in.width;
    planes[8 * n + g] = in.height;
  }
  // Each byte is XORed with the one before it, walking from the end so that each still sees an
  // unchanged neighbour; {1, 2, 1, 1} becomes {1, 3, 3, 0}, which DeltaDecode below turns back.
  for (size_t i = planes.size(); i-- > 1;) planes[i] ^= planes[i - 1];
  std::vector<uint8_t> table = Code(planes);
  // The coded table's length comes first, little-endian, which tells where the bitmap block
  // starts.
  Little(f, uint32_t(table.size()));
  f.insert(f.end(), table.begin(), table.end());
  std::vector<uint8_t> pool;
  for (const GLYPH_IN& in : glyphs) {
    std::vector<uint8_t> rows = in.rows;
    // The same delta is applied row by row within one glyph; a glyph of height 0 or 1 is left as
    // it is.
    for (size_t r = in.height; r-- > 1;)
      for (size_t k = 0; k < in.bytesPerRow; k++) rows[r * in.bytesPerRow + k] ^= rows[(r - 1) * in.bytesPerRow + k];
    pool.insert(pool.end(), rows.begin(), rows.end());
  }
  std::vector<uint8_t> coded = Code(pool);
  Little(f, uint32_t(coded.size()));
  f.insert(f.end(), coded.begin(), coded.end());
  return f;
}

// The image is 24 rows of 3 bytes with the high bit leftmost, and a clear bit is ink; x = 10 reads
// bit 5 of byte y * 3 + 1.
bool Ink(const TEMPLATE_IMAGE& image, int x, int y) { return !((image[size_t(y * 3 + x / 8)] >> (7 - x % 8)) & 1); }

}  // namespace

TEST(TemplateFont, DecompressGoldens) {
  struct Case {
    std::vector<uint8_t> coded;
    size_t n;
    int32_t result;
    std::vector<uint8_t> out;
  };
  const Case cases[] = {
      {{0x00, 0x00, 0x00}, 16, 0, std::vector<uint8_t>(16, 0)},
      {{0x01, 0x10, 0x05}, 4, 0, {1, 1, 1, 5}},
      // Mask bits past the literals: refused, never read past the block.
      {{0x01, 0x30, 0x05}, 4, -1, {}},
      // Bits past n are not looked at.
      {{0x01, 0x1F, 0x05}, 4, 0, {1, 1, 1, 5}},
      {{0x01}, 4, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // Filling with 0xEE shows any byte that the decoder leaves unwritten.
    std::vector<uint8_t> out(c.n, 0xEE);
    // In case three, mask 0x30 asks for two literals but only one follows. In case four, mask 0x1F
    // sets bits 3 to 7, but with n = 4 only bit 3 counts, so one literal is enough.
    EXPECT_EQ(CStCompression::Decompress(c.coded, out.data(), c.n), c.result);
    // The output is compared only when decoding succeeded.
    if (c.result == 0) EXPECT_EQ(out, c.out);
  }
  uint8_t data[] = {1, 3, 3, 0};
  // A running XOR from the left gives 1, then 1^3 = 2, then 2^3 = 1, then 1^0 = 1.
  CStCompression::DeltaDecode(data, 4);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 4), (std::vector<uint8_t>{1, 2, 1, 1}));
}

TEST(TemplateFont, PlacementCentresAndClips) {
  // 30 pixels wide: from column 0, cut at 24.
  std::vector<uint8_t> wide(4, 0xFF);
  // Four bytes give 32 bits per row, of which only 30 are drawn.
  TEMPLATE_IMAGE image = PlaceTemplatePicture(wide.data(), 4, 30, 1, 0);
  for (int x = 0; x < 24; x++) EXPECT_TRUE(Ink(image, x, 18)) << x;
  // 10 rows high, 2 below the baseline: rows 11 to 20; 4 wide: columns 10-13.
  std::vector<uint8_t> tall(10, 0xF0);
  image = PlaceTemplatePicture(tall.data(), 1, 4, 10, -2);
  for (int y = 0; y < 24; y++)
    for (int x = 0; x < 24; x++) EXPECT_EQ(Ink(image, x, y), y >= 11 && y <= 20 && x >= 10 && x <= 13) << x << "," << y;
  // Rows above the top are cut.
  image = PlaceTemplatePicture(tall.data(), 1, 4, 10, 15);
  // Bottom 0 puts the lowest row at 18 and bottom -2 puts it at 20, so bottom 15 puts it at 3: the
  // six rows above it fall outside the image and row 0 still shows ink.
  EXPECT_TRUE(Ink(image, 10, 0));
}

TEST(TemplateFont, CompressedFileLoadsWithCodesAboveFFFF) {
  // The third glyph has no bitmap, so it must be dropped from the set while still counting as a
  // glyph of the file.
  const std::vector<GLYPH_IN> glyphs = {
      {0x41, 1, 4, 2, 0, {0xF0, 0x90}},
      {0x1F600, 1, 8, 1, 0, {0xFF}},
      {0x42, 0, 0, 0, 0, {}},
  };
  test_files::TempFolder folder;
  const std::string data = folder.Path() + "data";
  // The file goes into a data subfolder of the folder later passed to LoadTemplateFont, so that
  // subfolder is made first.
  ASSERT_EQ(std::system(("mkdir -p " + data).c_str()), 0);
  const std::vector<uint8_t> file = CompressedFile(glyphs);
  test_files::WriteFile(data + "/template5.dat", std::string(file.begin(), file.end()));
  EXPECT_TRUE(IsTemplateFile((data + "/template5.dat").c_str()));
  STemplateFont font;
  // ReadBytes returns 1 when it accepts the bytes and 0 when it refuses them.
  ASSERT_EQ(font.ReadBytes(file), 1);
  ASSERT_EQ(font.texts.size(), 4u);
  EXPECT_EQ(font.texts[3], "hi");
  ASSERT_EQ(font.glyphs.size(), 3u);
  EXPECT_EQ(font.glyphs[1].code, 0x1F600);
  TEMPLATE_SET set;
  int32_t style = 0, message = -1;
  // With no BDF path given, the font comes from the folder's template file.
  ASSERT_EQ(LoadTemplateFont(folder.Path().c_str(), set, style, nullptr, &message), 1);
  EXPECT_EQ(message, 0);
  EXPECT_EQ(set.Count(), 2u);  // the glyph without bitmap is left out
  const TEMPLATE_IMAGE* a = set.Find(0x41);
  ASSERT_NE(a, nullptr);
  // 4 x 2 centred at column 10, rows 17 and 18; the second row's middle is paper.
  EXPECT_TRUE(Ink(*a, 10, 17) && Ink(*a, 13, 17) && Ink(*a, 10, 18) && !Ink(*a, 11, 18));
  const TEMPLATE_IMAGE* smile = set.Find(0x1F600);
  ASSERT_NE(smile, nullptr);
  EXPECT_TRUE(Ink(*smile, 8, 18));
  EXPECT_EQ(set.Find(0x42), nullptr);
  // These codes lie near or outside the stored ones and must miss rather than match a stored
  // glyph.
  EXPECT_EQ(set.Find(0xFFFF), nullptr);
  EXPECT_EQ(set.Find(-1), nullptr);
  EXPECT_EQ(set.Find(0x1F601), nullptr);
}

TEST(TemplateFont, MalformedCompressedFilesAreRefused) {
  // One glyph is enough for the cuts below, and the font keeps it from this read.
  const std::vector<uint8_t> good = CompressedFile({{0x41, 1, 4, 2, 0, {0xF0, 0x90}}});
  STemplateFont font;
  ASSERT_EQ(font.ReadBytes(good), 1);
  // Every cut is refused.
  for (size_t n = 0; n < good.size(); n++) EXPECT_EQ(font.ReadBytes({good.data(), n}), 0) << n;
  // A glyph count far past what the table could code.
  std::vector<uint8_t> huge = good;
  const size_t countAt = 8 + 4 + 6 + 1 + 2 + 2 + 2 + 2;
  huge[countAt] = 0x7F;
  EXPECT_EQ(font.ReadBytes(huge), 0);
  // A wrong magic.
  std::vector<uint8_t> magic = good;
  magic[0] = 'X';
  EXPECT_EQ(font.ReadBytes(magic), 0);
  // A failed read keeps nothing new.
  EXPECT_EQ(font.glyphs.size(), 1u);
}

TEST(TemplateFont, PlainFileRoundTripSkipsHighCodes) {
  test_files::TempFolder folder;
  ASSERT_EQ(std::system(("mkdir -p " + folder.Path() + "data").c_str()), 0);
  TEMPLATE_IMAGE first, second, third;
  first.fill(0x11);
  second.fill(0x22);
  third.fill(0x33);
  const std::string path = folder.Path() + "data/template5.dat";
  // Code 0x41 appears twice and 0x10041 lies above 0xFFFF, so only two records are expected in the
  // file.
  ASSERT_EQ(WritePlainTemplateFile(path.c_str(), {{0x41, first}, {0x10041, third}, {0x41, second}}), 0);
  EXPECT_EQ(test_files::ReadFile(path).size(), 2u * 74u);
  TEMPLATE_SET set;
  // Style starts non-zero, so the check below shows that the load sets it to 0.
  int32_t style = 4, message = 0;
  // The BDF path names no file, and loading still succeeds from the folder's template file.
  ASSERT_EQ(LoadTemplateFont(folder.Path().c_str(), set, style, "/no/such.bdf", &message), 1);
  EXPECT_EQ(message, 64206);  // BDF is not read: the folder's file is taken
  EXPECT_EQ(style, 0);
  ASSERT_NE(set.Find(0x41), nullptr);
  EXPECT_EQ(*set.Find(0x41), second);  // the later record wins
  EXPECT_EQ(set.Find(0x10041), nullptr);
  EXPECT_EQ(set.Find(0x0041 + 0x10000), nullptr);
}

TEST(TemplateFont, FuzzSeedIsAWholeFile) {
  // The seed in the fuzz corpus must itself be a whole file that ReadBytes accepts, with three
  // glyphs.
  const std::string seed = test_files::ReadFile(std::string(QUORVIN_SOURCE_DIR) + "/fuzz/corpus/template_font/three_glyphs");
  STemplateFont font;
  ASSERT_EQ(font.ReadBytes({reinterpret_cast<const uint8_t*>(seed.data()), seed.size()}), 1);
  EXPECT_EQ(font.glyphs.size(), 3u);
}
