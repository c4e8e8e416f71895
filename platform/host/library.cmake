# The window host shows the program's windows through Qt 6 Widgets (the only
# library that includes Qt). Its resources (menus, accelerators, cursors,
# icons, bitmaps: resources/resources.txt and the files it names) are
# compiled into it.
find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)
target_link_libraries(${target} PUBLIC Qt6::Widgets Qt6::PrintSupport)
# Qt's headers are most of the cost of compiling the host: parse them once.
if(QUORVIN_PCH)
  target_precompile_headers(${target} PRIVATE ${QUORVIN_LIBRARY_PCH} <QApplication> <QWidget> <QImage> <QPainter> <QEvent> <QString>)
endif()

set(resources_list ${PROJECT_SOURCE_DIR}/resources/resources.txt)
set(resources_output ${CMAKE_BINARY_DIR}/generated/resource_data.cpp)
file(GLOB_RECURSE resources_art CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/art/*.txt)
add_custom_command(
  OUTPUT ${resources_output}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/gen_resources.py ${resources_list} ${resources_output}
  DEPENDS ${resources_list} ${resources_art} ${PROJECT_SOURCE_DIR}/scripts/gen_resources.py
  COMMENT "Compiling the resources"
  VERBATIM)
target_sources(${target} PRIVATE ${resources_output})
