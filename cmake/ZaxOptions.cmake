# zax_options: the compiler flags every target of the project shares (warnings, -Werror for CI,
# sanitizers).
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

# zax/Version.h: the release number every program prints for --version. Only the sources that
# include it see its folder (zax_version_sources, called where their target is made), so the other
# sources keep their compile command and a new release rebuilds only these.
configure_file("${PROJECT_SOURCE_DIR}/cmake/Version.h.in" "${PROJECT_BINARY_DIR}/generated/zax/Version.h" @ONLY)
function(zax_version_sources)
  set_source_files_properties(${ARGN} PROPERTIES INCLUDE_DIRECTORIES "${PROJECT_BINARY_DIR}/generated")
endfunction()
