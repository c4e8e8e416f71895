# ui tests run on Qt's offscreen platform through the host's headless harness.
target_link_libraries(${target} PRIVATE quorvin_host_test_support)
