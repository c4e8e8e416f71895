# The benchmark runs Debian's Python with FontForge's module beside our
# Type 1 writer.
target_compile_definitions(bench_${name} PRIVATE
  QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORVIN_PYTHON="${Python3_EXECUTABLE}")
