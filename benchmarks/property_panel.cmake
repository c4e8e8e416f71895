# The property panel over a glyph window: panels, views and tools.
target_link_libraries(bench_${name} PRIVATE quorvin_panels quorvin_views quorvin_tools)
