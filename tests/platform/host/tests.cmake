# Host tests run on Qt's offscreen platform through the headless harness;
# the clipboard tests carry the model's glyph blocks.
target_link_libraries(${target} PRIVATE quorvin_host_test_support quorvin_model)

# Tests on a real display take the lock "xvfb": xvfb-run -a can give two
# servers started at the same moment the same display number.
#
# The demonstration window on a real display: run under Xvfb when it is
# installed (exit code 77 skips the test where no display can be had).
add_executable(host_demo_window ${dir}/demo/demo_window.cpp)
target_link_libraries(host_demo_window PRIVATE quorvin_platform_host)
find_program(QUORVIN_XVFB_RUN xvfb-run)
if(QUORVIN_XVFB_RUN)
  add_test(NAME HostDemo.WindowOnXvfb
    COMMAND ${QUORVIN_XVFB_RUN} -a $<TARGET_FILE:host_demo_window> ${CMAKE_CURRENT_BINARY_DIR}/host_demo.png)
  # Qt's display plugin and the libraries under it are not built with the
  # sanitizers; their allocations at exit are not ours to check.
  set_tests_properties(HostDemo.WindowOnXvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0"
    SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()

# The main frame's shape on a real display, compared with its golden picture.
add_executable(host_main_frame ${dir}/demo/main_frame_demo.cpp)
target_link_libraries(host_main_frame PRIVATE quorvin_platform_host)
if(QUORVIN_XVFB_RUN)
  add_test(NAME HostDemo.MainFrameOnXvfb
    COMMAND ${QUORVIN_XVFB_RUN} -a -s "-screen 0 1024x768x24" $<TARGET_FILE:host_main_frame>
      ${dir}/data/main_frame.png ${CMAKE_CURRENT_BINARY_DIR}/main_frame.actual.png)
  set_tests_properties(HostDemo.MainFrameOnXvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0"
    SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()

# A toolbar floating off its frame on a real display.
add_executable(host_floating_toolbar ${dir}/demo/floating_toolbar.cpp)
target_link_libraries(host_floating_toolbar PRIVATE quorvin_host_test_support)
if(QUORVIN_XVFB_RUN)
  add_test(NAME HostDemo.FloatingToolbarOnXvfb
    COMMAND ${QUORVIN_XVFB_RUN} -a -s "-screen 0 1024x768x24" $<TARGET_FILE:host_floating_toolbar>)
  set_tests_properties(HostDemo.FloatingToolbarOnXvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0"
    SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()

# The sample dialog templates of the dialog tests.
set(sample_dialogs ${CMAKE_CURRENT_BINARY_DIR}/sample_dialogs.cpp)
add_custom_command(
  OUTPUT ${sample_dialogs}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/gen_resources.py --dialogs kSampleDialogs
          ${dir}/data/sample_dialogs.txt ${sample_dialogs}
  DEPENDS ${dir}/data/sample_dialogs.txt ${PROJECT_SOURCE_DIR}/scripts/gen_resources.py
  COMMENT "Compiling the sample dialog templates"
  VERBATIM)
target_sources(${target} PRIVATE ${sample_dialogs})

# The representative dialog on a real display, against the same golden.
set(sample_dialogs_shot ${CMAKE_CURRENT_BINARY_DIR}/sample_dialogs_shot.cpp)
add_custom_command(
  OUTPUT ${sample_dialogs_shot}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/gen_resources.py --dialogs kSampleDialogs
          ${dir}/data/sample_dialogs.txt ${sample_dialogs_shot}
  DEPENDS ${dir}/data/sample_dialogs.txt ${PROJECT_SOURCE_DIR}/scripts/gen_resources.py
  VERBATIM)
add_executable(host_dialog_shot ${dir}/demo/dialog_shot.cpp ${sample_dialogs_shot})
target_link_libraries(host_dialog_shot PRIVATE quorvin_platform_host)
if(QUORVIN_XVFB_RUN)
  add_test(NAME HostDemo.DialogOnXvfb
    COMMAND ${QUORVIN_XVFB_RUN} -a $<TARGET_FILE:host_dialog_shot> ${dir}/data/glyph_properties_dialog.png
            ${CMAKE_CURRENT_BINARY_DIR}/glyph_properties_dialog.xvfb.png)
  set_tests_properties(HostDemo.DialogOnXvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0"
    SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()

# The file dialog's child area on a real display.
add_executable(host_file_dialog_area ${dir}/demo/file_dialog_area.cpp ${sample_dialogs_shot})
target_link_libraries(host_file_dialog_area PRIVATE quorvin_platform_host)
if(QUORVIN_XVFB_RUN)
  add_test(NAME HostDemo.FileDialogAreaOnXvfb
    COMMAND ${QUORVIN_XVFB_RUN} -a $<TARGET_FILE:host_file_dialog_area>)
  set_tests_properties(HostDemo.FileDialogAreaOnXvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0"
    SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()
