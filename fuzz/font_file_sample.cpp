// A font file shown in the file dialogs' sample pane: any bytes checked as
// the pane checks them, then opened as a face and a short sample drawn at a
// few sizes into a small image, which must never be written outside. The
// drawing runs on bytes the check refused too: it must hold by itself.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "files/font_sample_read.h"
#include "platform/gdi/file_sample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (InitPreviewFreeType(), true);
  (void)ready;
  READ_ERROR error;
  const bool checked = CheckFontSampleBytes(std::span<const uint8_t>(data, size), &error);
  if (checked == error.IsSet()) __builtin_trap();
  static const uint32_t codes[] = {'A', 'g', '/', 0x20AC, 0x4E2D, 0};
  constexpr int32_t kWidth = 48, kHeight = 24, kGuard = 64;
  for (int32_t points : {1, 11, 96}) {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4 + kGuard, 0xA5);
    SampleTarget target{pixels.data(), kWidth, kHeight, kWidth * 4};
    RenderMemorySample(std::span<const uint8_t>(data, size), codes, SampleSetting{points, 96, 96, 4, 18}, target);
    for (size_t i = size_t(kWidth) * kHeight * 4; i < pixels.size(); ++i)
      if (pixels[i] != 0xA5) __builtin_trap();
  }
  return 0;
}
