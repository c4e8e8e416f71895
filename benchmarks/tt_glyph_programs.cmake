# The glyph outlines come from DejaVu Sans through fontTools (Debian's
# Python; tests/model/hinting/tth_agreement_font.py writes them).
target_compile_definitions(bench_${name} PRIVATE
  QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORVIN_PYTHON="${Python3_EXECUTABLE}")
