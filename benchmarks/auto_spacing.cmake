# Automatic kerning and class generation use the drawing layer; DejaVu Sans
# comes in through the TrueType import.
target_link_libraries(bench_${name} PRIVATE quorvin_render quorvin_formats)
