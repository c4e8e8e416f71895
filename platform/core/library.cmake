# The string table: resources/strings.txt becomes a generated source of this
# library (its format is described at the top of that file).
set(strings_source ${PROJECT_SOURCE_DIR}/resources/strings.txt)
set(strings_output ${CMAKE_BINARY_DIR}/generated/string_table_data.cpp)
add_custom_command(
  OUTPUT ${strings_output}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/gen_string_table.py ${strings_source} ${strings_output}
  DEPENDS ${strings_source} ${PROJECT_SOURCE_DIR}/scripts/gen_string_table.py
  COMMENT "Compiling the string table"
  VERBATIM)
target_sources(${target} PRIVATE ${strings_output})

# Where the program looks for its data folder (platform/core/folders.cpp):
# data/ of the source tree while it runs from this build tree, else the
# installed share/quorvin/.
target_compile_definitions(${target} PRIVATE
  QUORVIN_BUILD_DIR="${CMAKE_BINARY_DIR}"
  QUORVIN_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data/"
  QUORVIN_INSTALL_DATA_DIR="${CMAKE_INSTALL_PREFIX}/share/quorvin/")
