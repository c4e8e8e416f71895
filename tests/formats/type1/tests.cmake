# FreeType as a second reader of the Type 1 outlines.
find_package(Freetype REQUIRED)
target_link_libraries(${target} PRIVATE Freetype::Freetype)
# Names, values, encodings and glyph names against fontTools' t1Lib, over
# every fonts-urw-base35 font and a few Latin Modern ones.
add_executable(${target}_dump ${dir}/t1_dump_tool.cpp)
target_link_libraries(${target}_dump PRIVATE quorvin_formats)
file(GLOB type1_fonts /usr/share/fonts/type1/urw-base35/*.t1)
foreach(lm lmr10 lmbx12 lmtt10)
  if(EXISTS /usr/share/texmf/fonts/type1/public/lm/${lm}.pfb)
    list(APPEND type1_fonts /usr/share/texmf/fonts/type1/public/lm/${lm}.pfb)
  endif()
endforeach()
# One test a font, so that none runs long.
foreach(font IN LISTS type1_fonts)
  get_filename_component(font_name ${font} NAME_WE)
  add_test(NAME Type1FontTools.NamesAndEncodingsMatchT1Lib/${font_name}
    COMMAND ${Python3_EXECUTABLE} ${dir}/check_fonttools.py $<TARGET_FILE:${target}_dump> ${font})
endforeach()
