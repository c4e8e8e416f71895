# The preview lives in the ui library.
target_link_libraries(bench_${name} PRIVATE quorvin_ui)
