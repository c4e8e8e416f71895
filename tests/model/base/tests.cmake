# The byte stream's number encoding checked against fontTools' Type 1
# charstring encoding: a small program encodes and decodes through
# BYTESTREAM, the script compares with fontTools both ways.
add_executable(${target}_int_dump ${dir}/int_encoding_dump.cpp)
target_link_libraries(${target}_int_dump PRIVATE quorvin_model)
add_test(NAME ByteStreamInt.MatchesFontToolsType1Encoding
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_int_encoding.py $<TARGET_FILE:${target}_int_dump>)
