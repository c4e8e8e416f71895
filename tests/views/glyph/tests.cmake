# The canvas tests run on headless host windows through the harness; the
# views' sprite sheets load through the host's LoadBitmap. The independent
# check of the outline layer draws the same contours with cairo
# (libcairo2-dev), in the tests only.
target_link_libraries(${target} PRIVATE quorvin_platform_host quorvin_host_test_support)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUORVIN_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(${target} PRIVATE PkgConfig::QUORVIN_TEST_CAIRO)
