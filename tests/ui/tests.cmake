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

# The independent check of expressions: random expression trees printed
# with the fewest parentheses the grammar needs, evaluated here and by
# Python.
add_executable(ui_expression_eval ${dir}/tools/expression_eval.cpp)
target_link_libraries(ui_expression_eval PRIVATE quorvin_ui)
add_test(NAME UiExpression.AgreesWithPython
  COMMAND ${Python3_EXECUTABLE} ${dir}/expression_check.py $<TARGET_FILE:ui_expression_eval>)
