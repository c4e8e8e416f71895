# The Font Map lives in the panels library; its font is written out of the
# WenQuanYi collection by fontTools (Debian's Python).
target_link_libraries(bench_${name} PRIVATE quorvin_panels)
target_compile_definitions(bench_${name} PRIVATE
  QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORVIN_PYTHON="${Python3_EXECUTABLE}")
