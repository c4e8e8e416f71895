# Round trips of Debian's DejaVu and Liberation fonts: a small program reads
# and writes each font, the script checks the copy with fontTools and the
# OpenType sanitizer. One test a font, so that none runs long.
add_executable(${target}_roundtrip ${dir}/tt_roundtrip_tool.cpp)
target_link_libraries(${target}_roundtrip PRIVATE quorvin_formats)
file(GLOB roundtrip_fonts
  /usr/share/fonts/truetype/dejavu/*.ttf
  /usr/share/fonts/truetype/liberation/*.ttf
  /usr/share/fonts/truetype/liberation2/*.ttf)
foreach(font IN LISTS roundtrip_fonts)
  get_filename_component(font_dir ${font} DIRECTORY)
  get_filename_component(family ${font_dir} NAME)
  get_filename_component(font_name ${font} NAME_WE)
  add_test(NAME TrueTypeRoundTrip.DebianFontsMatchFontTools/${family}/${font_name}
    COMMAND ${Python3_EXECUTABLE} ${dir}/check_roundtrip.py $<TARGET_FILE:${target}_roundtrip>
      ${CMAKE_CURRENT_BINARY_DIR}/truetype_roundtrip/${family} ${font})
endforeach()
# Tables those fonts lack (hdmx, LTSH, VDMX, PCLT, a format 2 cmap, a
# version-1 kern table), from a fontTools fixture.
add_test(NAME TrueTypeRoundTrip.FixtureTablesMatchFontTools
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_roundtrip.py $<TARGET_FILE:${target}_roundtrip>
    ${CMAKE_CURRENT_BINARY_DIR}/truetype_roundtrip_fixtures ${dir}/data/device_tables.ttx)
# FreeType as a second reader of the outlines.
find_package(Freetype REQUIRED)
target_link_libraries(${target} PRIVATE Freetype::Freetype)
# Embedded bitmaps against fontTools: the strikes of wqy-zenhei's bitmap
# font and of a fixture built with every index and image format.
add_executable(${target}_bitmap_dump ${dir}/tt_bitmap_dump_tool.cpp)
target_link_libraries(${target}_bitmap_dump PRIVATE quorvin_formats)
# (scripts/install-deps.sh installs fonts-wqy-zenhei; its third font
# carries the strikes.)
# The fixture in one test; the large font's tables, import and rewrite in
# one test each, so that none runs long.
add_test(NAME TrueTypeBitmaps.StrikesMatchFontTools/fixture
  COMMAND ${Python3_EXECUTABLE} ${dir}/check_bitmaps.py $<TARGET_FILE:${target}_bitmap_dump>
    ${CMAKE_CURRENT_BINARY_DIR}/truetype_bitmaps/fixture fixture)
foreach(check tables import rewrite)
  add_test(NAME TrueTypeBitmaps.StrikesMatchFontTools/wqy-zenhei/${check}
    COMMAND ${Python3_EXECUTABLE} ${dir}/check_bitmaps.py $<TARGET_FILE:${target}_bitmap_dump>
      ${CMAKE_CURRENT_BINARY_DIR}/truetype_bitmaps/${check} --only ${check}
      "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc#2")
endforeach()
