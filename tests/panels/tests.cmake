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

# The frames and panes on a real display: snapping by the frames' own
# moves, and a pane's place across a restart. Exit code 77 skips where no
# display can be had.
add_executable(panels_frames_on_display ${dir}/demo/frames_on_display.cpp ${panels_dialogs})
target_link_libraries(panels_frames_on_display PRIVATE quorvin_panels quorvin_host_test_support quorvin_test_support)
find_program(QUORVIN_XVFB_RUN xvfb-run)
if(QUORVIN_XVFB_RUN)
  add_test(NAME PanelsDemo.FramesAndPanesOnXvfb
    COMMAND ${QUORVIN_XVFB_RUN} -a -s "-screen 0 1024x768x24" $<TARGET_FILE:panels_frames_on_display>)
  set_tests_properties(PanelsDemo.FramesAndPanesOnXvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0"
    SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()
