# Mac dates checked against fontTools' timeTools (epoch 1904, UTC) in a time
# zone with daylight saving: a small program converts, the script compares.
add_executable(${target}_mac_date_dump ${dir}/mac_date_dump.cpp)
target_link_libraries(${target}_mac_date_dump PRIVATE quorvin_model)
add_test(NAME MacDate.MatchesFontToolsTimeTools
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_mac_dates.py $<TARGET_FILE:${target}_mac_date_dump>)
set_tests_properties(MacDate.MatchesFontToolsTimeTools PROPERTIES
  ENVIRONMENT "TZ=America/New_York")
