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
