# The view lives in the views library.
target_link_libraries(bench_${name} PRIVATE quorvin_views)
