# The tools run on a real glyph window in the headless host, through the
# harness.
target_link_libraries(${target} PRIVATE quorvin_platform_host quorvin_host_test_support)
