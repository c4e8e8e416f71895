# The overlap engine checked on every glyph of a CFF font and of a TrueType
# font against FreeType's rasteriser and Clipper (fonts-urw-base35,
# fonts-dejavu-core, python3-fonttools, python3-pyclipper, python3-numpy,
# libfreetype); the fonts are read through tests/support/outline_text.py.
add_executable(${target}_overlap_dump ${dir}/overlap_dump.cpp)
target_link_libraries(${target}_overlap_dump PRIVATE quorvin_outline quorvin_model)
# Each font's glyphs in parts, every Nth glyph from the Kth, so that no test
# runs long: C059 in two, DejaVu Sans (some 6,000 glyphs) in six.
foreach(part 1 2)
  add_test(NAME OutlineOverlap.MatchesFreeTypeAndClipperOnC059/${part}
    COMMAND ${Python3_EXECUTABLE} ${dir}/check_overlap.py
            $<TARGET_FILE:${target}_overlap_dump>
            /usr/share/fonts/opentype/urw-base35/C059-Roman.otf --part ${part}/2)
endforeach()
foreach(part 1 2 3 4 5 6)
  add_test(NAME OutlineOverlap.MatchesFreeTypeAndClipperOnDejaVuSans/${part}
    COMMAND ${Python3_EXECUTABLE} ${dir}/check_overlap.py
            $<TARGET_FILE:${target}_overlap_dump>
            /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --part ${part}/6)
endforeach()
