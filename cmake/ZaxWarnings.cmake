# Compiler flags shared by every target of the project.
add_library(zax_options INTERFACE)
target_compile_options(zax_options INTERFACE -Wall -Wextra -Wpedantic)
if(ZAX_WERROR)
  target_compile_options(zax_options INTERFACE -Werror)
endif()
if(ZAX_SANITIZE)
  target_compile_options(zax_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                               -fno-sanitize-recover=undefined)
  target_link_options(zax_options INTERFACE -fsanitize=address,undefined)
endif()

# zax_library(NAME SOURCES... [QT]) — one static library per folder; Qt-free unless QT is given.
function(zax_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC zax_options ${ARG_LIBS})
endfunction()
