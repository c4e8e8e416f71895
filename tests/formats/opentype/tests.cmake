# FreeType as a second reader of CFF outlines.
find_package(Freetype REQUIRED)
target_link_libraries(${target} PRIVATE Freetype::Freetype)
# Every CFF .otf of the URW base 35, TeX Gyre and Latin Modern families
# against fontTools (outlines drawn through a pen, charstring widths, names
# and hmtx) and the font tools' tx dump (stems), one test a font.
add_executable(${target}_cff_dump ${dir}/cff_dump_tool.cpp)
target_link_libraries(${target}_cff_dump PRIVATE quorvin_formats)
file(GLOB cff_fonts
  /usr/share/fonts/opentype/urw-base35/*.otf
  /usr/share/texmf/fonts/opentype/public/tex-gyre/*.otf
  /usr/share/texmf/fonts/opentype/public/lm/*.otf)
foreach(font IN LISTS cff_fonts)
  get_filename_component(font_name ${font} NAME_WE)
  add_test(NAME CffFontTools.GlyphsMatchFontToolsAndTx/${font_name}
    COMMAND ${Python3_EXECUTABLE} ${dir}/check_cff_fonttools.py $<TARGET_FILE:${target}_cff_dump> ${font})
endforeach()
