/*
 * Writes and reads the stream form of a packed image: three ints, then the packed bytes. Reading
 * goes through a READ_CURSOR that records where and why a read failed. Reading checks the sides
 * and the count, then decodes straight from the stream's buffer into a local image. That image
 * replaces the target only after an exact decode.
 */
#include "model/image/packed_image_stream.h"

#include "model/image/image.h"
#include "model/image/packed_image.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

void WritePackedImage(const IMAGE& image, BYTESTREAM& stream) {
  PACKEDIMAGE packed(image);
  stream.WriteInt(packed.width);
  stream.WriteInt(packed.height);
  stream.WriteInt(packed.count);
  if (packed.count > 0) stream.WriteBytes(packed.packed, packed.count);
}

int32_t ReadPackedImage(IMAGE& image, BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return ReadPackedImage(image, cursor);
}

int32_t ReadPackedImage(IMAGE& image, READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  const int32_t start = c.Mark();
  int32_t width = stream.ReadInt();
  int32_t height = stream.ReadInt();
  if (!c.Check(kReasonImageHeader, start)) return 0;
  int32_t n = c.ReadCount(kReasonImageLength, 1);
  if (stream.IsOverrun()) return 0;
  if (n == 0) return 1;
  if (width <= 0 || height <= 0 || width > IMAGE::kMaxSide || height > IMAGE::kMaxSide)
    return c.Fail(kReasonImageSides, start);
  // A repeat packet turns 2 bytes into at most 129: fewer bytes than that
  // cannot fill the image, so refuse before allocating it.
  const int32_t packetsAt = c.Mark();
  int64_t imageBytes = (int64_t(width) + 15) / 16 * 2 * height;
  // Example: a 16 x 129 image is 258 bytes; n = 4 allows 2 * 129 = 258 and passes, while n = 3
  // allows only 129 and is refused.
  if (imageBytes > int64_t(n / 2) * 129) return c.Fail(kReasonImagePackets, packetsAt);

  PACKEDIMAGE packed;
  packed.SetData(width, height, stream.GetStart() + stream.GetLength(), n);
  IMAGE decoded;
  if (packed.Unpack(decoded) != PACKEDIMAGE::kUnpackExact) return c.Fail(kReasonImagePackets, packetsAt);
  // The packed bytes are consumed only after they decoded exactly; on any failure the target keeps
  // its old image.
  stream.ReadBytes(nullptr, n);
  decoded.MoveTo(image);
  return 1;
}
