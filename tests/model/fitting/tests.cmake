# The quadratic conversion of every cubic of a CFF font from Debian's
# fonts-urw-base35, checked by independent sampling: fontTools exports the
# cubics, a small program converts them with our code, the script measures.
add_executable(${target}_quadratic_dump ${dir}/quadratic_dump.cpp)
target_link_libraries(${target}_quadratic_dump PRIVATE quorvin_model)
add_test(NAME QuadraticConversion.FontWithinTolerance
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_quadratic_conversion.py
    $<TARGET_FILE:${target}_quadratic_dump>
    /usr/share/fonts/opentype/urw-base35/C059-Roman.otf
    ${CMAKE_CURRENT_BINARY_DIR}/quadratic_conversion)
set_tests_properties(QuadraticConversion.FontWithinTolerance PROPERTIES TIMEOUT 60)
