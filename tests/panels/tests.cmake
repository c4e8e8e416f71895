# The panels' tests run on the host's headless harness; their dialog
# templates are compiled from data/panels_dialogs.txt.
target_link_libraries(${target} PRIVATE quorvin_host_test_support)
set(panels_dialogs ${CMAKE_CURRENT_BINARY_DIR}/panels_dialogs.cpp)
add_custom_command(
  OUTPUT ${panels_dialogs}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/gen_resources.py --dialogs kPanelsDialogs
          ${dir}/data/panels_dialogs.txt ${panels_dialogs}
  DEPENDS ${dir}/data/panels_dialogs.txt ${PROJECT_SOURCE_DIR}/scripts/gen_resources.py
  COMMENT "Compiling the panels test dialog templates"
  VERBATIM)
target_sources(${target} PRIVATE ${panels_dialogs})
