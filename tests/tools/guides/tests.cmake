# The guide, hint and link tools run on real glyph windows in the headless
# host through the harness.
target_link_libraries(${target} PRIVATE quorvin_platform_host quorvin_host_test_support)
