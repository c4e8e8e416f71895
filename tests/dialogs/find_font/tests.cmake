# The dialogs run on the host's headless harness.
target_link_libraries(${target} PRIVATE quorvin_host_test_support)
