# Simplify Path on a sample of DejaVu Sans glyphs checked with fontTools'
# calcCubicBounds and an independent sampling (python3-fonttools,
# python3-numpy, fonts-dejavu-core), FontForge's simplify shown beside
# (python3-fontforge); in two parts, so that neither runs long.
add_executable(${target}_simplify_dump ${dir}/simplify_dump.cpp)
target_link_libraries(${target}_simplify_dump PRIVATE quorvin_outline quorvin_model)
foreach(part 1 2)
  add_test(NAME SimplifyPath.BoundsAndDeviationOnDejaVuSans/${part}
    COMMAND ${Python3_EXECUTABLE} ${dir}/check_simplify_fonttools.py
            $<TARGET_FILE:${target}_simplify_dump>
            /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --part ${part}/2)
endforeach()
