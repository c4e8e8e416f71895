# The pen envelope lives in the outline library.
target_link_libraries(bench_${name} PRIVATE quorvin_outline)
