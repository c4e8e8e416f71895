# The representative 20-control dialog of the host's tests.
set(bench_dialogs_templates ${CMAKE_CURRENT_BINARY_DIR}/bench_sample_dialogs.cpp)
add_custom_command(
  OUTPUT ${bench_dialogs_templates}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/gen_resources.py --dialogs kSampleDialogs
          ${PROJECT_SOURCE_DIR}/tests/platform/host/data/sample_dialogs.txt ${bench_dialogs_templates}
  DEPENDS ${PROJECT_SOURCE_DIR}/tests/platform/host/data/sample_dialogs.txt ${PROJECT_SOURCE_DIR}/scripts/gen_resources.py
  VERBATIM)
target_sources(bench_${name} PRIVATE ${bench_dialogs_templates})
