# The drawing library renders text with FreeType and finds fonts with
# fontconfig; both reach everything that links it.
find_package(Freetype REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUORVIN_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
get_target_property(quorvin_gdi_type ${target} TYPE)
if(quorvin_gdi_type STREQUAL "INTERFACE_LIBRARY")
  target_link_libraries(${target} INTERFACE Freetype::Freetype PkgConfig::QUORVIN_FONTCONFIG)
else()
  target_link_libraries(${target} PUBLIC Freetype::Freetype PkgConfig::QUORVIN_FONTCONFIG)
endif()
