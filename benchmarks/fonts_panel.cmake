# The Fonts panel lives in the panels library.
target_link_libraries(bench_${name} PRIVATE quorvin_panels)
