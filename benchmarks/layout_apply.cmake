# HarfBuzz is the peer of this benchmark only: nothing else links it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QV_HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
target_link_libraries(bench_${name} PRIVATE PkgConfig::QV_HARFBUZZ)
target_compile_definitions(bench_${name} PRIVATE
  QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORVIN_PYTHON="${Python3_EXECUTABLE}")
