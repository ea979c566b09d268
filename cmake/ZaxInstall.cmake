# What an installed system needs beside the programs: the console's desktop entry, AppStream
# metainfo and icons, a manual page per program, and zaxctl's bash completion. Each file belongs
# to the component (Debian package) of its program.
set(ZAX_APP_ID net.zaxconsole.Console)
set(ZAX_RESOURCE_DIR "${PROJECT_SOURCE_DIR}/resources")

if(TARGET zax-console)
  install(FILES "${ZAX_RESOURCE_DIR}/${ZAX_APP_ID}.desktop"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT zax-console)
  install(FILES "${ZAX_RESOURCE_DIR}/${ZAX_APP_ID}.metainfo.xml"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT zax-console)
  install(FILES "${ZAX_RESOURCE_DIR}/icons/zax-console.svg" RENAME ${ZAX_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT zax-console)
  # The PNG sizes are rendered once from the SVG (rsvg-convert) and kept in the repository.
  foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
    install(FILES "${ZAX_RESOURCE_DIR}/icons/hicolor/${size}x${size}/${ZAX_APP_ID}.png"
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT zax-console)
  endforeach()
  install(FILES "${ZAX_RESOURCE_DIR}/fonts/DSEG-LICENSE.txt"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zax-console COMPONENT zax-console)
endif()

if(TARGET zaxctl)
  install(FILES "${ZAX_RESOURCE_DIR}/completion/zaxctl"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT zaxctl)
endif()

# Manual pages from each program's --help and --version, with the sections --help lacks kept in
# resources/man/PROGRAM.h2m. The program is found on PATH so that the page names it without the
# build folder. The console answers --help without a display on Qt's offscreen platform.
find_program(ZAX_HELP2MAN help2man)
find_program(ZAX_GZIP gzip)
if(NOT ZAX_HELP2MAN OR NOT ZAX_GZIP)
  message(WARNING "help2man not found: the manual pages are not built (Debian package help2man)")
  return()
endif()
set(ZAX_MAN_PAGES "")
foreach(program IN ITEMS zax-console zaxctl zax-devsim)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(include "${ZAX_RESOURCE_DIR}/man/${program}.h2m")
  set(page "${PROJECT_BINARY_DIR}/man/${program}.1")
  # Compressed as Debian keeps manual pages; -n leaves the time out, so the file is reproducible.
  add_custom_command(OUTPUT "${page}.gz"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/man"
    COMMAND "${CMAKE_COMMAND}" -E env "PATH=$<TARGET_FILE_DIR:${program}>:$ENV{PATH}" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
            "${ZAX_HELP2MAN}" --locale=C.UTF-8 --no-info --section=1 --include=${include} --output=${page} ${program}
    COMMAND "${ZAX_GZIP}" -9nf "${page}"
    DEPENDS ${program} "${include}"
    COMMENT "Writing the manual page of ${program}"
    VERBATIM)
  list(APPEND ZAX_MAN_PAGES "${page}.gz")
  install(FILES "${page}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${program})
endforeach()
add_custom_target(zax_man_pages ALL DEPENDS ${ZAX_MAN_PAGES})
