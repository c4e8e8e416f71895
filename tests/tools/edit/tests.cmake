# The edit tool's tests run on a real glyph canvas through the headless
# harness; the views' sprite sheets load through the host's LoadBitmap.
target_link_libraries(${target} PRIVATE quorvin_platform_host quorvin_host_test_support)
