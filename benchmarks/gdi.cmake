# cairo draws the same scenes aliased beside the library, for comparison.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUORVIN_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(bench_${name} PRIVATE PkgConfig::QUORVIN_CAIRO)
