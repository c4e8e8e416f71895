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
      quorvin_uses_qt(${target} qt)
      quorvin_library_pch(${qt} holder)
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

# quorvin_library_pch(<qt> <out>): the target that holds the libraries'
# shared precompiled headers. It has the compile flags of every library
# (those of the top folder); made on first use. Qt makes the code that links
# it position-independent (-fPIC), and clang refuses a header precompiled
# with other position-independence settings, so the libraries over Qt share
# a second holder compiled as they are.
function(quorvin_library_pch qt out)
  set(holder quorvin_library_pch)
  if(qt)
    set(holder quorvin_library_pch_pic)
  endif()
  if(NOT TARGET ${holder})
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/library_pch.cpp
      CONTENT "// Holds the precompiled headers of the libraries.\n")
    add_library(${holder} STATIC ${PROJECT_BINARY_DIR}/library_pch.cpp)
    target_precompile_headers(${holder} PRIVATE ${QUORVIN_LIBRARY_PCH})
    if(qt)
      set_target_properties(${holder} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
  endif()
  set(${out} ${holder} PARENT_SCOPE)
endfunction()

# quorvin_uses_qt(<target> <out>): whether the target links Qt, directly or
# through the libraries it links.
function(quorvin_uses_qt target out)
  set(todo ${target})
  set(seen)
  set(result OFF)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^Qt6::")
      set(result ON)
      break()
    endif()
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    if(links)
      list(APPEND todo ${links})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
