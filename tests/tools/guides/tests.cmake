# The guide, hint and link tools run on real glyph windows in the headless
# host through the harness.
target_link_libraries(${target} PRIVATE quorvin_platform_host quorvin_host_test_support)

# The feedback pictures on a real display: the same goldens under Xvfb.
find_program(QUORVIN_XVFB_RUN xvfb-run)
if(QUORVIN_XVFB_RUN)
  add_test(NAME ToolsGuides.PicturesOnXvfb
    COMMAND ${QUORVIN_XVFB_RUN} -a $<TARGET_FILE:${target}> --gtest_filter=GuidePicture.*)
  # Qt's display plugin and the libraries under it are not built with the
  # sanitizers; their allocations at exit are not ours to check.
  set_tests_properties(ToolsGuides.PicturesOnXvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()
