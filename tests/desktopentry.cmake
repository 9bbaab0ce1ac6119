# SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The desktop menu entry is one the desktop accepts (desktop-file-validate),
# names the program in Chinese, starts the installed program and shows an
# icon that is drawn at every size it is installed at; the AppStream
# metadata that software centres show is valid and launches that entry. Run by CTest as
# `cmake -DSOURCE_DIR=<repository> -P desktopentry.cmake`.
cmake_minimum_required(VERSION 3.25)
set(entry "${SOURCE_DIR}/dist/vestrolo.desktop")

find_program(VALIDATE desktop-file-validate REQUIRED)
execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(failed OR NOT said STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate refuses ${entry}:\n${said}")
endif()

file(STRINGS "${entry}" lines ENCODING UTF-8)
foreach(wanted "Name[zh_CN]=" "Comment[zh_CN]=" "Exec=vestrolo" "Icon=vestrolo")
  set(found FALSE)
  foreach(line IN LISTS lines)
    string(FIND "${line}" "${wanted}" at)
    if(at EQUAL 0)
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${entry} has no line beginning ${wanted}")
  endif()
endforeach()

foreach(size 16 22 24 32 48 64 128 256 512)
  if(NOT EXISTS "${SOURCE_DIR}/images/hicolor/${size}x${size}/apps/vestrolo.png")
    message(FATAL_ERROR "no ${size}x${size} icon in images/hicolor")
  endif()
endforeach()

set(metainfo "${SOURCE_DIR}/dist/local.vestrolo.vestrolo.metainfo.xml")
find_program(APPSTREAMCLI appstreamcli REQUIRED)
execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --no-color "${metainfo}"
  RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(failed)
  message(FATAL_ERROR "appstreamcli refuses ${metainfo}:\n${said}")
endif()
file(READ "${metainfo}" metadata)
if(NOT metadata MATCHES "<launchable type=\"desktop-id\">vestrolo.desktop</launchable>")
  message(FATAL_ERROR "${metainfo} does not launch vestrolo.desktop")
endif()
