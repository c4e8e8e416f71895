# quorvin_library(<name> <folder> [deps...])
# One static library per top folder, made of every .cpp below the folder.
# A folder without sources yet gives an interface library, so that the
# dependency graph can be declared before the code arrives.
function(quorvin_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  set(target quorvin_${name})
  set(deps)
  foreach(dep IN LISTS ARGN)
    list(APPEND deps quorvin_${dep})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${deps})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${deps})
  endif()
  # The sanitizer build makes only what its test programs and fuzz targets
  # link: the window, view, tool, drawing and editor libraries are not among
  # them (tests/CMakeLists.txt, fuzz/CMakeLists.txt).
  if(QUORVIN_SANITIZE)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endif()
  # Extra settings of a library (packages it needs) live beside its code.
  if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/library.cmake)
    include(${PROJECT_SOURCE_DIR}/${folder}/library.cmake)
  endif()
  # The standard headers are most of what a source of ours parses: the
  # libraries share them precompiled (a library that precompiles headers of
  # its own lists them there too).
  if(QUORVIN_PCH AND sources AND QUORVIN_LIBRARY_PCH)
    get_target_property(own_pch ${target} PRECOMPILE_HEADERS)
    if(NOT own_pch)
      quorvin_library_pch(holder)
      target_precompile_headers(${target} REUSE_FROM ${holder})
    endif()
  endif()
endfunction()

# The standard headers the libraries' sources include most, precompiled
# under clang only: clang reads a precompiled header lazily and compiled the
# libraries in 55% of the CPU time with it, while GCC loads all of it into
# every compile and took 15% more.
set(QUORVIN_LIBRARY_PCH)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(QUORVIN_LIBRARY_PCH <algorithm> <cmath> <cstdint> <cstdlib> <cstring> <functional> <map> <memory> <string> <utility> <vector>)
endif()

# quorvin_library_pch(<out>): the target that holds the libraries' shared
# precompiled headers. It has the compile flags of every library (those of
# the top folder); made on first use.
function(quorvin_library_pch out)
  set(holder quorvin_library_pch)
  if(NOT TARGET ${holder})
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/library_pch.cpp
      CONTENT "// Holds the precompiled headers of the libraries.\n")
    add_library(${holder} STATIC ${PROJECT_BINARY_DIR}/library_pch.cpp)
    target_precompile_headers(${holder} PRIVATE ${QUORVIN_LIBRARY_PCH})
  endif()
  set(${out} ${holder} PARENT_SCOPE)
endfunction()
