# Contour orientation lives in the model library; the glyphs and
# FontForge's correctDirection come from Debian's Python with fontTools and
# python3-fontforge.
target_compile_definitions(bench_${name} PRIVATE
  QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORVIN_PYTHON="${Python3_EXECUTABLE}")
