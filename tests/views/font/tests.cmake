# The font window's tests run on the host's headless harness.
target_link_libraries(${target} PRIVATE quorvin_host_test_support)

# The whole font window on a real display, against the same golden as
# offscreen.
find_program(QUORVIN_XVFB_RUN xvfb-run)
if(QUORVIN_XVFB_RUN)
  add_test(NAME ViewsFont.WindowOnXvfb
    COMMAND ${QUORVIN_XVFB_RUN} -a $<TARGET_FILE:${target}> --gtest_filter=FontFrameTest.WholeWindowMatchesItsGolden)
  # Qt's display plugin and the libraries under it are not built with the
  # sanitizers; their allocations at exit are not ours to check.
  set_tests_properties(ViewsFont.WindowOnXvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()
