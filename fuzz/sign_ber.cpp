// The signing code's BER decoder over any bytes: every element walked,
// entered and copied, as certificates and signatures are read.
#include <cstdint>
#include <vector>

#include "formats/sign/asn1.h"

namespace {

// Constructed elements (flags bit 1) are entered and walked one level deeper; past depth 40 they
// are read by tag or copied instead.
void Walk(sign::BER_decoder& d, int32_t depth) {
  int32_t tag = 0, flags = 0;
  while (d.Peek(&tag, &flags)) {
    if ((flags & 1) != 0 && depth < 40) {
      d.Enter();
      Walk(d, depth + 1);
      d.Leave();
    } else if (tag == 2 && d.PeekedLength() >= 1 && d.PeekedLength() <= 4) {
      // Only integers of 1 to 4 bytes are read; other lengths fall through to the copy.
      d.ReadInt();
    } else if (tag == 6) {
      sign::ASN1_Oid oid;
      d.ReadOid(&oid);
    } else if (tag == 3) {
      // The first call's result is the bit count, rounded up to whole bytes: 13 bits give 2.
      const int32_t bits = d.ReadBits(nullptr, 0);
      std::vector<uint8_t> b(static_cast<size_t>((int64_t(bits) + 7) / 8));
      d.ReadBits(b.data(), int32_t(b.size()));
    } else if (tag == 23) {
      sign::ASN1_TIME t;
      d.ReadTime(&t);
    } else {
      sign::MemoryStream copy;
      d.CopyElement(copy);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1 << 20)) return 0;
  sign::MemoryStream in(bytes, int32_t(size));
  sign::BER_decoder d(&in);
  // Decoder faults arrive as sign::error and just end the walk.
  try {
    Walk(d, 0);
  } catch (const sign::error&) {
  }
  return 0;
}
