# Stroke ink on a sample of DejaVu Sans glyphs against pyclipper's Minkowski
# sum and offsets, unioned by booleanOperations (python3-pyclipper,
# python3-booleanoperations, python3-fonttools, fonts-dejavu-core); in
# three parts, so that none runs long.
add_executable(${target}_stroke_dump ${dir}/stroke_dump.cpp)
target_link_libraries(${target}_stroke_dump PRIVATE quorvin_outline quorvin_model)
foreach(part 1 2 3)
  add_test(NAME BrushStroke.InkMatchesClipperOnDejaVuSans/${part}
    COMMAND ${Python3_EXECUTABLE} ${dir}/check_stroke_ink.py
            $<TARGET_FILE:${target}_stroke_dump>
            /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --part ${part}/3)
endforeach()
