# Extremes and knife cuts checked against fontTools on every glyph of a CFF
# font (fonts-urw-base35, python3-fonttools).
add_executable(${target}_curve_cuts_dump ${dir}/curve_cuts_dump.cpp)
target_link_libraries(${target}_curve_cuts_dump PRIVATE quorvin_outline quorvin_model)
add_test(NAME CurveCuts.MatchFontToolsOnC059
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_curve_cuts_fonttools.py
          $<TARGET_FILE:${target}_curve_cuts_dump>
          /usr/share/fonts/opentype/urw-base35/C059-Roman.otf)

# The point-in-glyph test compares with the drawing layer's regions.
target_link_libraries(${target} PRIVATE quorvin_platform_gdi)

# Point-in-glyph checked against cairo's in-fill (even-odd, as glyphs are
# painted) on a grid over a sample of DejaVu Sans's glyphs (libcairo2-dev,
# python3-fonttools).
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUORVIN_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo)
add_executable(${target}_point_in_glyph_cairo_dump ${dir}/point_in_glyph_cairo_dump.cpp)
target_link_libraries(${target}_point_in_glyph_cairo_dump PRIVATE quorvin_outline quorvin_model
                      PkgConfig::QUORVIN_TEST_CAIRO)
add_test(NAME PointInGlyph.AgreesWithCairoOnDejaVuSans
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_point_in_glyph_cairo.py
          $<TARGET_FILE:${target}_point_in_glyph_cairo_dump>
          /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 40)
