# The views' sprite sheets are bitmap resources compiled into the window
# host; the render tests load them through the host's LoadBitmap, as the
# program installs it, and draw tool feedback on headless host windows.
target_link_libraries(${target} PRIVATE quorvin_platform_host quorvin_host_test_support)

# The independent check of the pen stroker draws the same outlines with
# cairo (libcairo2-dev), in the tests only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUORVIN_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(${target} PRIVATE PkgConfig::QUORVIN_TEST_CAIRO)
