# Reversal checked against fontTools' ReverseContourPen: a small program
# reverses a table of outlines, the script compares each contour with what
# the pen makes of it, as cyclic sequences of segments.
add_executable(${target}_reverse_dump ${dir}/reverse_dump.cpp)
target_link_libraries(${target}_reverse_dump PRIVATE quorvin_model)
add_test(NAME ReverseNodes.MatchesFontToolsReverseContourPen
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_reverse_fonttools.py
          $<TARGET_FILE:${target}_reverse_dump>)
add_test(NAME ReverseAllContours.MatchesFontToolsReverseContourPen
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_reverse_fonttools.py
          $<TARGET_FILE:${target}_reverse_dump> in-place)
