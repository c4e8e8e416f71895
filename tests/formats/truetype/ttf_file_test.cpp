#include "formats/truetype/ttf_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_files.h"

namespace {

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

TEST(TtfFileRam, OwnedStreamGrowsByTheLargerOfStepAndCount) {
  struct Case {
    int32_t capacity, write, wantCapacity;
  } cases[] = {{10, 11, 4106}, {100, 5000, 5100}, {100, 100, 100}};
  for (const Case& c : cases) {
    TTF_FILE_RAM ram(c.capacity);
    std::vector<uint8_t> bytes(size_t(c.write), 7);
    EXPECT_EQ(ram.Write(bytes.data(), c.write), c.write);
    EXPECT_EQ(ram.GetCapacity(), c.wantCapacity) << c.capacity << " + " << c.write;
    EXPECT_EQ(ram.Length(), c.write);
    EXPECT_EQ(ram.Tell(), c.write);
    EXPECT_TRUE(ram.IsOk());
  }
}

TEST(TtfFileRam, CallersBufferIsNeverGrownOrOverrun) {
  uint8_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  TTF_FILE_RAM ram(buffer, 8);
  uint8_t nine[9] = {};
  EXPECT_EQ(ram.Write(nine, 9), 0);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_FALSE(ram.IsOk());
  EXPECT_EQ(ram.GetError(), -1);
}

TEST(TtfFileRam, ReadsStopAtTheLengthNotTheCapacity) {
  // An owned buffer with spare room: what lies beyond the written bytes is
  // not content, and reading there neither returns it nor moves the length.
  TTF_FILE_RAM ram(100);
  ASSERT_EQ(ram.Write("abcdef", 6), 6);
  EXPECT_EQ(ram.Seek(4, kTtfSeekSet), 4);
  uint8_t out[10] = {};
  EXPECT_EQ(ram.Read(out, 10), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "ef");
  EXPECT_EQ(ram.Seek(50, kTtfSeekSet), 50);
  EXPECT_EQ(ram.Read(out, 10), 0);
  EXPECT_EQ(ram.Length(), 6);
  EXPECT_TRUE(ram.IsOk());
  // A write past the end fills the gap with zeros and moves the length.
  EXPECT_EQ(ram.Write("z", 1), 1);
  EXPECT_EQ(ram.Length(), 51);
  EXPECT_EQ(ram.GetData()[20], 0);
  EXPECT_EQ(ram.Seek(3, 7), 51);  // an unknown origin leaves the position
}

TEST(TtfFileRam, InPlaceReadsHandOutOnlyContent) {
  TTF_FILE_RAM ram(100);
  ASSERT_EQ(ram.Write("abcdef", 6), 6);
  ASSERT_EQ(ram.Seek(1, kTtfSeekSet), 1);
  const uint8_t* at = ram.ReadInPlace(3);
  ASSERT_EQ(at, ram.GetData() + 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(at), 3), "bcd");
  EXPECT_EQ(ram.Tell(), 4);
  // Two bytes are left: three are refused, and nothing moves.
  EXPECT_EQ(ram.ReadInPlace(3), nullptr);
  EXPECT_EQ(ram.ReadInPlace(-1), nullptr);
  EXPECT_EQ(ram.Tell(), 4);
  EXPECT_EQ(ram.ReadInPlace(2), ram.GetData() + 4);
  EXPECT_EQ(ram.Tell(), 6);
  TTF_FILE_RAM none;
  EXPECT_EQ(none.ReadInPlace(0), nullptr);
  // A stream over a file hands nothing over in place.
  const std::string path = ::testing::TempDir() + "in_place.bin";
  {
    TTF_FILE_BUFFERED file(path.c_str(), kTtfOpenWrite);
    ASSERT_EQ(file.Write("abcdef", 6), 6);
  }
  TTF_FILE_BUFFERED file(path.c_str(), kTtfOpenRead);
  EXPECT_EQ(file.ReadInPlace(2), nullptr);
  EXPECT_EQ(file.Tell(), 0);
}

// The same ten bytes behind each back-end, driven through one script of
// seeks and reads; each step's position, read count, Tell and Length are
// checked against what that back-end's contract says.
TEST(TtfFile, SeekAndLengthContractOfEveryBackEnd) {
  enum { kFixed, kOwned, kBuffered, kPc, kBackEnds };
  const char* names[kBackEnds] = {"memory over fixed bytes", "owned memory, capacity 100", "buffered", "descriptor"};
  const std::string content = "0123456789";
  TempFolder folder;
  std::string path = folder.Path() + "ten";
  WriteFile(path, content);

  struct Step {
    int32_t origin, offset;
    int32_t wantSeek[kBackEnds];  // also what Tell answers afterwards
    int32_t read;
    const char* wantBytes;  // what the read returns, on every back-end
  } steps[] = {
      {kTtfSeekEnd, 0, {10, 10, 10, 10}, 4, ""},           // seek to the end, read there
      {kTtfSeekSet, 10, {10, 10, 10, 10}, 1, ""},          // seek to the length
      {kTtfSeekSet, 8, {8, 8, 8, 8}, 4, "89"},             // short read up to the end
      {kTtfSeekCurrent, -3, {7, 7, 7, 7}, 2, "78"},        // relative, inside
      {kTtfSeekSet, 50, {10, 50, 10, 50}, 4, ""},          // past the end
      {kTtfSeekSet, 1000, {10, 100, 10, 1000}, 4, ""},     // past the capacity
      {kTtfSeekEnd, -10, {0, 0, 0, 0}, 3, "012"},          // from the end back to the start
      {kTtfSeekCurrent, 100000, {10, 100, 10, 100003}, 1, ""},
  };

  for (int b = 0; b < kBackEnds; ++b) {
    std::unique_ptr<TTF_FILE> file;
    switch (b) {
      case kFixed: file = std::make_unique<TTF_FILE_RAM>(static_cast<const void*>(content.data()), 10); break;
      case kOwned: {
        auto ram = std::make_unique<TTF_FILE_RAM>(100);
        ram->Write(content.data(), 10);
        file = std::move(ram);
        break;
      }
      case kBuffered: file = std::make_unique<TTF_FILE_BUFFERED>(path.c_str(), kTtfOpenRead); break;
      default: file = std::make_unique<TTF_FILE_PC>(path.c_str(), kTtfOpenRead, 0); break;
    }
    ASSERT_TRUE(file->IsOk()) << names[b];
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(names[b]) + ", seek " + std::to_string(step.offset) + " from " +
                   std::to_string(step.origin));
      int32_t want = step.wantSeek[b];
      EXPECT_EQ(file->Seek(step.offset, step.origin), want);
      EXPECT_EQ(file->Tell(), want);
      EXPECT_EQ(file->Length(), 10);
      char buffer[8] = {};
      int32_t got = file->Read(buffer, step.read);
      EXPECT_EQ(std::string(buffer, size_t(std::max(got, 0))), step.wantBytes);
      int32_t after = want + int32_t(std::strlen(step.wantBytes));
      EXPECT_EQ(file->Tell(), after);
      EXPECT_EQ(file->Length(), 10);
    }
  }
}

TEST(TtfFileRam, WithoutBufferEverythingAnswersZero) {
  TTF_FILE_RAM ram;
  uint8_t b[4] = {};
  EXPECT_EQ(ram.Write(b, 4), 0);
  EXPECT_EQ(ram.Read(b, 4), 0);
  EXPECT_EQ(ram.Seek(2, kTtfSeekSet), 0);
  void* block = std::malloc(16);
  ram.SetBuffer(block, 16);
  EXPECT_EQ(ram.Write(b, 4), 4);
  TTF_FILE_RAM none(static_cast<void*>(nullptr), 4);
  EXPECT_FALSE(none.IsOk());
  // An empty block, as an empty vector hands it over, is an empty stream.
  TTF_FILE_RAM empty(static_cast<const void*>(nullptr), 0);
  EXPECT_TRUE(empty.IsOk());
  EXPECT_EQ(empty.Read(b, 4), 0);
  EXPECT_EQ(empty.Length(), 0);
}

TEST(TtfFileBuffered, SeekPastTheEndOfASmallFileAndReadThere) {
  TempFolder folder;
  std::string path = folder.Path() + "ten";
  WriteFile(path, "0123456789");
  TTF_FILE_BUFFERED file(path.c_str(), kTtfOpenRead);
  ASSERT_TRUE(file.IsOk());
  EXPECT_EQ(file.Length(), 10);
  char two[2];
  EXPECT_EQ(file.Seek(4, kTtfSeekSet), 4);
  EXPECT_EQ(file.Read(two, 2), 2);
  EXPECT_EQ(std::string(two, 2), "45");
  EXPECT_EQ(file.Seek(50, kTtfSeekSet), 10);
  EXPECT_EQ(file.Read(two, 1), 0);
  EXPECT_FALSE(file.IsOk());
}

TEST(TtfFileBuffered, ReadOnlyStreamRefusesWrites) {
  TempFolder folder;
  std::string path = folder.Path() + "ro";
  WriteFile(path, "abc");
  TTF_FILE_BUFFERED file(path.c_str(), kTtfOpenRead);
  EXPECT_EQ(file.Write("x", 1), 0);
  file.Close();
  EXPECT_EQ(ReadFile(path), "abc");
}

TEST(TtfFileBuffered, WindowAndDirectWritesReachTheFile) {
  // Sizes around the window: through the window, and directly after a flush.
  for (int32_t size : {10, 65536, 65537, 200000}) {
    TempFolder folder;
    std::string path = folder.Path() + "out";
    std::vector<uint8_t> data(static_cast<size_t>(size));
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + i / 251);
    {
      TTF_FILE_BUFFERED file(path.c_str(), kTtfOpenWrite);
      ASSERT_TRUE(file.IsOk());
      EXPECT_EQ(file.Write("head", 4), 4);
      EXPECT_EQ(file.Write(data.data(), size), size);
      EXPECT_EQ(file.Length(), size + 4);
      // Overwrite the first bytes after moving back.
      EXPECT_EQ(file.Seek(0, kTtfSeekSet), 0);
      EXPECT_EQ(file.Write("HE", 2), 2);
    }
    std::string want = "HEad" + std::string(data.begin(), data.end());
    EXPECT_EQ(ReadFile(path), want) << size;
    // Read it back in mixed pieces.
    TTF_FILE_BUFFERED in(path.c_str(), kTtfOpenRead);
    std::vector<uint8_t> back(size_t(size) + 4);
    int32_t done = 0;
    for (int32_t piece : {3, 70000, 1, 65536}) {
      int32_t n = std::min(piece, size + 4 - done);
      if (n <= 0) break;
      EXPECT_EQ(in.Read(back.data() + done, n), n);
      done += n;
    }
    if (done < size + 4) {
      EXPECT_EQ(in.Read(back.data() + done, size + 4 - done), size + 4 - done);
    }
    EXPECT_EQ(std::string(back.begin(), back.end()), want) << size;
    EXPECT_TRUE(in.IsOk());
  }
}

TEST(TtfFileBuffered, CallersDescriptorStaysOpenUntilClose) {
  TempFolder folder;
  std::string path = folder.Path() + "fd";
  WriteFile(path, "abcdef");
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  {
    TTF_FILE_BUFFERED file(fd, kTtfOpenRead);
    char c;
    EXPECT_EQ(file.Read(&c, 1), 1);
  }
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  EXPECT_GE(::lseek(fd, 0, SEEK_SET), 0);
  TTF_FILE_BUFFERED file(fd, kTtfOpenRead);
  file.Close();
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

TEST(TtfFile, UnopenablePathGivesTheBackEndsError) {
  const char* missing = "/nonexistent-folder/none.ttf";
  TTF_FILE_PC pc(missing, kTtfOpenRead, 0);
  EXPECT_EQ(pc.GetError(), -1);
  TTF_FILE_BUFFERED buffered(missing, kTtfOpenRead);
  EXPECT_EQ(buffered.GetError(), 1);
  uint8_t b[4];
  EXPECT_EQ(pc.Read(b, 4), 0);
  EXPECT_EQ(buffered.Read(b, 4), 0);
  EXPECT_EQ(buffered.Seek(2, kTtfSeekSet), 0);
  EXPECT_EQ(pc.Length(), 0);
}

TEST(TtfFilePc, PassesThroughToTheDescriptor) {
  TempFolder folder;
  std::string path = folder.Path() + "pc";
  {
    TTF_FILE_PC out(path.c_str(), kTtfOpenWrite, kTtfPermissionRead | kTtfPermissionWrite);
    ASSERT_TRUE(out.IsOk());
    EXPECT_EQ(out.Write("hello", 5), 5);
    EXPECT_EQ(out.Tell(), 5);
    EXPECT_EQ(out.Length(), 5);
  }
  TTF_FILE_PC in(path.c_str(), kTtfOpenRead, 0);
  char buf[8] = {};
  EXPECT_EQ(in.Seek(1, kTtfSeekSet), 1);
  EXPECT_EQ(in.Read(buf, 8), 4);
  EXPECT_STREQ(buf, "ello");
}

}  // namespace
