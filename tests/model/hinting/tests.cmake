# FreeType runs the compiled font program, pre-program and glyph programs of
# a small font that fontTools builds from DejaVu Sans glyphs.
find_package(Freetype REQUIRED)
target_link_libraries(${target} PRIVATE Freetype::Freetype)
