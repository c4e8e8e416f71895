# The Options dialog runs on the host's headless harness, with the
# application's options files.
target_link_libraries(${target} PRIVATE quorvin_host_test_support quorvin_app)
