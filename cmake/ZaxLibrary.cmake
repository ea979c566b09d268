# zax_library(NAME SOURCES... [LIBS...]) — one static library per folder; Qt-free unless a Qt
# library is among LIBS.
function(zax_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC zax_options ${ARG_LIBS})
endfunction()

# zax_ui_library(FOLDER) — the widgets of a domain folder (src/FOLDER/ui/) as the Qt library
# zax_FOLDER_ui, on top of the Qt-free zax_FOLDER, the shared widgets and the platform adapters. Every source in ui/
# is taken; a CMakeLists.txt there, when present, adds what these widgets need beyond the common
# Qt modules (resources, Qt Charts).
function(zax_ui_library folder)
  set(dir "${PROJECT_SOURCE_DIR}/src/${folder}/ui")
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  zax_library(zax_${folder}_ui SOURCES ${sources}
    LIBS zax_${folder} zax_widgets zax_platform Qt6::Widgets Qt6::Gui Qt6::Svg)
  set_target_properties(zax_${folder}_ui PROPERTIES AUTOMOC ON
    ARCHIVE_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/src/${folder}/ui")
  if(EXISTS "${dir}/CMakeLists.txt")
    add_subdirectory("${dir}" "${PROJECT_BINARY_DIR}/src/${folder}/ui")
  endif()
endfunction()
