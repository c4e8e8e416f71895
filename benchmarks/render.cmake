# The glyph view's repaints link the drawing layer; cairo strokes the same
# outlines beside it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUORVIN_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(bench_${name} PRIVATE quorvin_render PkgConfig::QUORVIN_CAIRO)
