# Contour direction checked against the sign of fontTools' AreaPen on every
# contour of a TrueType font (fonts-dejavu-core, python3-fonttools).
add_executable(${target}_direction_dump ${dir}/direction_dump.cpp)
target_link_libraries(${target}_direction_dump PRIVATE quorvin_model)
add_test(NAME ContourDirection.MatchesFontToolsAreaOnDejaVuSans
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_direction_fonttools.py
          $<TARGET_FILE:${target}_direction_dump>
          /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

# Node interpolation checked against fontTools.varLib.iup's iup_contour on
# every glyph of a TrueType font, random touched points and moves.
add_executable(${target}_iup_dump ${dir}/iup_dump.cpp)
target_link_libraries(${target}_iup_dump PRIVATE quorvin_model)
add_test(NAME NodeInterpolation.MatchesFontToolsIupOnDejaVuSans
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_iup_fonttools.py
          $<TARGET_FILE:${target}_iup_dump>
          /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

# Contour directions by nesting checked against FontForge's correctDirection()
# on every glyph of DejaVu Sans and Liberation Sans whose contours do not
# cross (python3-fontforge).
add_executable(${target}_orientation_dump ${dir}/orientation_dump.cpp)
target_link_libraries(${target}_orientation_dump PRIVATE quorvin_model)
add_test(NAME ContourOrientation.MatchesFontForgeOnDejaVuAndLiberation
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_orientation_fontforge.py
          $<TARGET_FILE:${target}_orientation_dump>
          /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
          /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf)
