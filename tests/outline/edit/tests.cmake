# Outline measures, node insertion and transformations checked against
# fontTools on every glyph of a CFF font (fonts-urw-base35,
# python3-fonttools).
add_executable(${target}_outline_dump ${dir}/outline_dump.cpp)
target_link_libraries(${target}_outline_dump PRIVATE quorvin_outline quorvin_model)
add_test(NAME OutlineEdit.MatchesFontToolsOnC059
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_outlines_fonttools.py
          $<TARGET_FILE:${target}_outline_dump>
          /usr/share/fonts/opentype/urw-base35/C059-Roman.otf)
