# The executable's main() is not part of the library (top CMakeLists.txt
# builds the program from it).
get_target_property(app_sources quorvin_app SOURCES)
list(FILTER app_sources EXCLUDE REGEX "/app/main/")
set_property(TARGET quorvin_app PROPERTY SOURCES ${app_sources})
