/*
 * Defines GenerateAutoClasses; with a null font, or neither kind of class asked for, it answers 0
 * at once.
 */
#include "render/auto_classes.h"

#include "model/font/font.h"

int32_t GenerateAutoClasses(FONT* font, const AUTO_CLASS_OPTIONS& options) {
  if (font == nullptr || (!options.makeKerningClasses && !options.makeMetricsClasses)) return 0;
  return 0;
}
