# Simplify Path lives in the outline library; the glyphs and FontForge's
# simplify come from Debian's Python with fontTools, numpy and
# python3-fontforge.
target_link_libraries(bench_${name} PRIVATE quorvin_outline)
target_compile_definitions(bench_${name} PRIVATE
  QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORVIN_PYTHON="${Python3_EXECUTABLE}")
