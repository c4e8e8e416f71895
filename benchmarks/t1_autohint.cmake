# The benchmark runs psautohint through our bridge and on its own command line.
target_compile_definitions(bench_${name} PRIVATE
  QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORVIN_PYTHON="${Python3_EXECUTABLE}")
