# The preview's scan lives in the drawing layer; FreeType loads the same
# glyph from a font that fontTools' FontBuilder (Debian's Python) builds
# with the compiled programs (tests/model/hinting/tth_agreement_font.py).
find_package(Freetype REQUIRED)
target_link_libraries(bench_${name} PRIVATE quorvin_render Freetype::Freetype)
target_compile_definitions(bench_${name} PRIVATE
  QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORVIN_PYTHON="${Python3_EXECUTABLE}")
