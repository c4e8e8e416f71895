# FreeType as a second reader of CFF outlines.
find_package(Freetype REQUIRED)
target_link_libraries(${target} PRIVATE Freetype::Freetype)
