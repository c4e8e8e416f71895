// Font objects of device contexts.
#include "platform/gdi/gdi_object.h"

namespace gdi {

std::shared_ptr<Object> StockFont(int32_t) { return nullptr; }
int32_t GetFontObject(const Object*, int32_t, void*) { return 0; }

}  // namespace gdi
