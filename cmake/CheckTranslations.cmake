# Fails when a text the console shows has no finished English translation: lupdate reads the
# sources into a copy of the catalogue, and every text it marks unfinished there (new, changed, or
# left untranslated) or whose translation is empty is named. The catalogue itself is not touched;
# `cmake --build build --target update_translations` brings new texts into it for Qt Linguist.
#
# -DLUPDATE=lupdate -DTS=translations/zax_en.ts -DSOURCES=src -DCOPY=build/…/zax_en.check.ts
# -DSTAMP=file written when the catalogue is complete

configure_file("${TS}" "${COPY}" COPYONLY)
execute_process(
  COMMAND "${LUPDATE}" -silent -no-obsolete -locations none -source-language zh_CN -target-language en
          "${SOURCES}" -ts "${COPY}"
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status}): ${errors}")
endif()

file(READ "${COPY}" catalogue)
# A ";" would split the list of messages below.
string(REPLACE ";" "%semicolon%" catalogue "${catalogue}")
# One entry per message: its source and what follows up to the end of its translation element.
string(REGEX MATCHALL "<source>[^<]*</source>[^<]*(<[a-z]*comment>[^<]*</[a-z]*comment>[^<]*)*<translation[^>]*>(<numerusform>[^<]*</numerusform>|[^<])*</translation>|<translation[^>]*/>"
       messages "${catalogue}")
set(missing "")
foreach(m IN LISTS messages)
  string(REGEX MATCH "<source>([^<]*)</source>" _ "${m}")
  set(source "${CMAKE_MATCH_1}")
  if(m MATCHES "type=\"unfinished\"" OR m MATCHES "<translation>[ \t\r\n]*</translation>"
     OR m MATCHES "<numerusform>[ \t\r\n]*</numerusform>" OR m MATCHES "<translation/>")
    string(APPEND missing "\n  ${source}")
  endif()
endforeach()
list(LENGTH messages count)
if(count EQUAL 0)
  message(FATAL_ERROR "${COPY}: no message found; the catalogue cannot be read")
endif()
if(NOT missing STREQUAL "")
  message(FATAL_ERROR "These texts have no English translation in ${TS}:${missing}\n"
                      "Bring them in with the update_translations target and translate them in Qt Linguist.")
endif()
file(WRITE "${STAMP}" "${count} texts translated\n")
