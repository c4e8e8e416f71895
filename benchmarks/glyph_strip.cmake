# The glyph strip paints through the views library; the generated font
# is built by fontTools' FontBuilder (Debian's Python).
target_link_libraries(bench_${name} PRIVATE quorvin_views)
target_compile_definitions(bench_${name} PRIVATE
  QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORVIN_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
  QUORVIN_PYTHON="${Python3_EXECUTABLE}")
