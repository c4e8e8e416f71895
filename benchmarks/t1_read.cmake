# FreeType beside our Type 1 reader in the same run, and Debian's Python
# with fontTools' t1Lib.
find_package(Freetype REQUIRED)
target_link_libraries(bench_${name} PRIVATE Freetype::Freetype)
target_compile_definitions(bench_${name} PRIVATE
  QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORVIN_PYTHON="${Python3_EXECUTABLE}")
