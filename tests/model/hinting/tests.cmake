# FreeType runs the compiled font program, pre-program and glyph programs of
# small fonts that fontTools builds from DejaVu Sans glyphs; the preview's
# one-bit image, compared with FreeType's, takes render/'s scan.
find_package(Freetype REQUIRED)
target_link_libraries(${target} PRIVATE Freetype::Freetype quorvin_render)
