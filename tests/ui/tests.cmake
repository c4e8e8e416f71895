# The ui tests run on the host's headless harness; their dialog templates
# are compiled from data/ui_dialogs.txt.
target_link_libraries(${target} PRIVATE quorvin_host_test_support)
set(ui_dialogs ${CMAKE_CURRENT_BINARY_DIR}/ui_dialogs.cpp)
add_custom_command(
  OUTPUT ${ui_dialogs}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/gen_resources.py --dialogs kUiDialogs
          ${dir}/data/ui_dialogs.txt ${ui_dialogs}
  DEPENDS ${dir}/data/ui_dialogs.txt ${PROJECT_SOURCE_DIR}/scripts/gen_resources.py
  COMMENT "Compiling the ui test dialog templates"
  VERBATIM)
target_sources(${target} PRIVATE ${ui_dialogs})
