# Mac dates checked against fontTools' timeTools (epoch 1904, UTC) in a time
# zone with daylight saving: a small program converts, the script compares.
add_executable(${target}_mac_date_dump ${dir}/mac_date_dump.cpp)
target_link_libraries(${target}_mac_date_dump PRIVATE quorvin_model)
add_test(NAME MacDate.MatchesFontToolsTimeTools
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_mac_dates.py $<TARGET_FILE:${target}_mac_date_dump>)
set_tests_properties(MacDate.MatchesFontToolsTimeTools PROPERTIES
  ENVIRONMENT "TZ=America/New_York")

# Names from Unicode values and back, checked against fontTools' glyph list.
add_executable(${target}_generate_names_dump ${dir}/generate_names_dump.cpp)
target_link_libraries(${target}_generate_names_dump PRIVATE quorvin_model)
add_test(NAME GenerateNames.MatchesFontToolsGlyphList
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_generated_names.py
          $<TARGET_FILE:${target}_generate_names_dump> ${PROJECT_SOURCE_DIR}/data/mapping/STANDARD.NAM)

# The font box, widths, vertical metrics and autohinting of every glyph,
# checked against fontTools on a CFF font (fonts-urw-base35).
add_executable(${target}_measures_dump ${dir}/font_measures_dump.cpp)
target_link_libraries(${target}_measures_dump PRIVATE quorvin_model)
add_test(NAME FontMeasures.MatchFontToolsOnC059
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_font_measures.py
          $<TARGET_FILE:${target}_measures_dump>
          /usr/share/fonts/opentype/urw-base35/C059-Roman.otf)
