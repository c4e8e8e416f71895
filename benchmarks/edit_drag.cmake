# The edit tool's drag on a glyph canvas window.
target_link_libraries(bench_${name} PRIVATE quorvin_tools quorvin_views)
