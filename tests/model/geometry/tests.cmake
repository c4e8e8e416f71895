# Cross-check of the curve geometry with fontTools' bezierTools: the test
# program writes its results for a table of curves, the script compares them.
set(geometry_bezier_dump ${CMAKE_CURRENT_BINARY_DIR}/geometry_bezier_dump.txt)
add_test(NAME geometry_bezier_dump
  COMMAND ${target} --gtest_filter=BezierDump.*)
set_tests_properties(geometry_bezier_dump PROPERTIES
  ENVIRONMENT "QUORVIN_GEOMETRY_DUMP=${geometry_bezier_dump}"
  FIXTURES_SETUP geometry_bezier)
add_test(NAME geometry_bezier_fonttools
  COMMAND ${Python3_EXECUTABLE} ${dir}/bezier_fonttools.py ${geometry_bezier_dump})
set_tests_properties(geometry_bezier_fonttools PROPERTIES
  FIXTURES_REQUIRED geometry_bezier)
