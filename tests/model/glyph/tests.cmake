# The quadratic-to-cubic conversion of every glyph of a TrueType font
# (fonts-dejavu-core), measured by sampling (python3-fonttools reads it).
add_executable(${target}_curves_dump ${dir}/curves_dump.cpp)
target_link_libraries(${target}_curves_dump PRIVATE quorvin_model)
add_test(NAME ConvertToCurves.WithinToleranceOnDejaVuSans
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_curves_fonttools.py
          $<TARGET_FILE:${target}_curves_dump>
          /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set_tests_properties(ConvertToCurves.WithinToleranceOnDejaVuSans PROPERTIES TIMEOUT 300)
