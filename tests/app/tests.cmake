# The editor's tests run headless through the host's harness; the sample
# fonts come from the native file's tests.
target_link_libraries(${target} PRIVATE quorvin_host_test_support)

# A native font file for the checks below and the benchmarks.
add_executable(quorvin_test_font ${dir}/tools/make_font.cpp)
target_link_libraries(quorvin_test_font PRIVATE quorvin_files)
target_include_directories(quorvin_test_font PRIVATE ${PROJECT_SOURCE_DIR})

# The editor on a real display: started with a font, handed the same font
# by a second launch, closed by SIGTERM (exit 0, socket gone, profile
# written). Exit code 77 skips where no display can be had.
find_program(QUORVIN_XVFB_RUN xvfb-run)
if(QUORVIN_XVFB_RUN)
  add_test(NAME AppEditor.StartsOnXvfb
    COMMAND bash ${dir}/data/editor_on_display.sh $<TARGET_FILE:quorvin> $<TARGET_FILE:quorvin_test_font>
            ${QUORVIN_XVFB_RUN})
  set_tests_properties(AppEditor.StartsOnXvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0"
    SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()

# An independent client of the handover socket, in Python.
add_test(NAME AppEditor.HandoverClient
  COMMAND ${Python3_EXECUTABLE} ${dir}/data/handover_client.py $<TARGET_FILE:quorvin> $<TARGET_FILE:quorvin_test_font>)
set_tests_properties(AppEditor.HandoverClient PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0" TIMEOUT 120)

# The desktop file and the MIME type, checked by the desktop's own tools.
add_test(NAME AppEditor.DesktopFiles
  COMMAND ${Python3_EXECUTABLE} ${dir}/data/desktop_files_check.py $<TARGET_FILE:quorvin>)
set_tests_properties(AppEditor.DesktopFiles PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0" TIMEOUT 120)
