# FreeType as a second reader of the Type 1 outlines.
find_package(Freetype REQUIRED)
target_link_libraries(${target} PRIVATE Freetype::Freetype)
