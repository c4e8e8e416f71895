# The peer is fontTools' TransformPen into a TTGlyphPen, in Debian's Python.
target_compile_definitions(bench_${name} PRIVATE
  QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORVIN_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
  QUORVIN_PYTHON="${Python3_EXECUTABLE}")
