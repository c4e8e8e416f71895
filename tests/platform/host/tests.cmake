# Host tests run on Qt's offscreen platform through the headless harness.
target_link_libraries(${target} PRIVATE quorvin_host_test_support)
