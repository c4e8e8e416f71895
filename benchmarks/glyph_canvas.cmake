# The glyph canvas's layers; cairo draws the same paths beside them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUORVIN_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(bench_${name} PRIVATE quorvin_views quorvin_render PkgConfig::QUORVIN_CAIRO)
