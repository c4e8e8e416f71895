# The benchmark runs Debian's Python with fontTools' afmLib beside our AFM reader.
target_compile_definitions(bench_${name} PRIVATE QUORVIN_PYTHON="${Python3_EXECUTABLE}")
