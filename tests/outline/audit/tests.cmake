# Extrema without nodes checked against fontTools on every glyph of a CFF
# font (fonts-urw-base35, python3-fonttools).
add_executable(${target}_dump ${dir}/audit_dump.cpp)
target_link_libraries(${target}_dump PRIVATE quorvin_outline quorvin_model)
add_test(NAME Audit.ExtremaMatchFontToolsOnC059
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_audit_extrema_fonttools.py
          $<TARGET_FILE:${target}_dump>
          /usr/share/fonts/opentype/urw-base35/C059-Roman.otf)
