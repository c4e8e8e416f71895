# The spacing checks read DejaVu Sans through the TrueType import.
target_link_libraries(${target} PRIVATE quorvin_formats)
