#include "files/metrics_mm.h"
int32_t WriteMMM(FONT&, const char*) { return 1; }
int32_t ReadMMM(FONT&, const char*, uint32_t, READ_ERROR*) { return -1; }
int32_t WriteAMFM(FONT&, const char*, uint32_t) { return 1; }
