# The canvas tests run on headless host windows through the harness; the
# views' sprite sheets load through the host's LoadBitmap. The independent
# check of the outline layer draws the same contours with cairo
# (libcairo2-dev), in the tests only.
target_link_libraries(${target} PRIVATE quorvin_platform_host quorvin_host_test_support)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUORVIN_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(${target} PRIVATE PkgConfig::QUORVIN_TEST_CAIRO)

# The canvas pictures on a real display: the same test program and goldens
# under Xvfb.
find_program(QUORVIN_XVFB_RUN xvfb-run)
if(QUORVIN_XVFB_RUN)
  add_test(NAME ViewsGlyph.CanvasGoldensOnXvfb
    COMMAND ${QUORVIN_XVFB_RUN} -a $<TARGET_FILE:${target}> --gtest_filter=CanvasGolden.*)
  # Qt's display plugin and the libraries under it are not built with the
  # sanitizers; their allocations at exit are not ours to check.
  set_tests_properties(ViewsGlyph.CanvasGoldensOnXvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()

# The whole glyph window on a real display, against the same golden.
if(QUORVIN_XVFB_RUN)
  add_test(NAME ViewsGlyph.WindowOnXvfb
    COMMAND ${QUORVIN_XVFB_RUN} -a $<TARGET_FILE:${target}> --gtest_filter=GlyphFrame.WholeWindowMatchesItsGolden)
  set_tests_properties(ViewsGlyph.WindowOnXvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()

# The glyph strip's cells on a real display, against the same goldens.
if(QUORVIN_XVFB_RUN)
  add_test(NAME ViewsGlyph.StripOnXvfb
    COMMAND ${QUORVIN_XVFB_RUN} -a $<TARGET_FILE:${target}> --gtest_filter=GlyphsBarTest.CellsMatchTheirGoldensInEachCaptionMode)
  set_tests_properties(ViewsGlyph.StripOnXvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${QUORVIN_TEST_FONTS};ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()
