// The OpenType reader's road to CFF outlines: CFF_READER behind the
// CFF_OUTLINES interface. The table's bytes are read from the file once
// (the directory has already checked that they lie inside it), and the
// reader's fault, with the table and the byte in the file, is handed back.
#include <cstring>
#include <span>
#include <vector>

#include "formats/opentype/cff_reader.h"
#include "formats/opentype/otf_reader.h"
#include "formats/truetype/ttf_file.h"

namespace {

// The CFF reader's progress is a plain function; the import's progress
// reaches it through this, set for the duration of one Read on this thread.
thread_local const TT_IMPORT_PROGRESS* t_progress = nullptr;
thread_local bool t_stopped = false;

int32_t ForwardProgress(int32_t code, const int32_t* values) {
  if (t_progress == nullptr || !*t_progress) return 0;
  if (code == 2) return (*t_progress)(2, reinterpret_cast<intptr_t>(values));
  const int32_t answer = (*t_progress)(code, reinterpret_cast<intptr_t>(values));
  if (code == 1 && answer != 0) t_stopped = true;
  return answer;
}

class CFF_READER_OUTLINES : public CFF_OUTLINES {
 public:
  int32_t ReadFvar(TTF_FILE* stream, uint32_t tableStart, uint32_t length, FONT* font) override {
    if (!Load(stream, tableStart, length)) return -1;
    return reader_.ReadFvar(std::span<const uint8_t>(bytes_.data(), bytes_.size()), font, tableStart);
  }

  int32_t Read(TTF_FILE* stream, uint32_t tableStart, uint32_t length, FONT* font,
               const TT_IMPORT_PROGRESS& progress, int32_t) override {
    if (!Load(stream, tableStart, length)) return -1;
    t_progress = &progress;
    t_stopped = false;
    const int32_t result = reader_.Read(std::span<const uint8_t>(bytes_.data(), bytes_.size()), font,
                                        progress ? ForwardProgress : nullptr, tableStart);
    t_progress = nullptr;
    bytes_.clear();
    bytes_.shrink_to_fit();
    if (result == 0 && t_stopped) return 2;
    return result;
  }

  int32_t ReadMMFX(TTF_FILE*, uint32_t, uint32_t, FONT* font) override {
    return reader_.ReadMMFX(std::span<const uint8_t>(), font);
  }

  const READ_ERROR* Fault() const override { return &reader_.Error(); }

 private:
  // The table's bytes; false when the file gives fewer than the directory
  // promised (the directory check makes that a short read of a changed file).
  bool Load(TTF_FILE* stream, uint32_t start, uint32_t length) {
    bytes_.clear();
    if (stream == nullptr || length > uint32_t(INT32_MAX) || start > uint32_t(INT32_MAX)) return false;
    if (stream->Seek(int32_t(start), kTtfSeekSet) != int32_t(start)) return false;
    bytes_.resize(length);
    return length == 0 || stream->Read(bytes_.data(), int32_t(length)) == int32_t(length);
  }

  CFF_READER reader_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<CFF_OUTLINES> MakeCffReaderOutlines() { return std::make_unique<CFF_READER_OUTLINES>(); }
