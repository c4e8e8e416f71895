# The quadratic-to-cubic conversion of every glyph of a TrueType font
# (fonts-dejavu-core), measured by sampling (python3-fonttools reads it).
add_executable(${target}_curves_dump ${dir}/curves_dump.cpp)
target_link_libraries(${target}_curves_dump PRIVATE quorvin_model)
# Three tests take every third glyph each, so that none runs long.
foreach(part 1 2 3)
  add_test(NAME ConvertToCurves.WithinToleranceOnDejaVuSans/${part}
    COMMAND ${Python3_EXECUTABLE} ${dir}/check_curves_fonttools.py
            $<TARGET_FILE:${target}_curves_dump>
            /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --part ${part}/3)
endforeach()
