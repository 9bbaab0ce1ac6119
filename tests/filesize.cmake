# SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# No source file grows past 600 lines: a file that long holds more than one
# idea and is split where the ideas part. Run by CTest as
# `cmake -DSOURCE_DIR=<checkout> -P filesize.cmake` over src/, tests/ and
# bench/; fails naming every file over the limit with its length.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(limit 600)

file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/tests/*.cpp
     ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h)
set(too_long "")
foreach(source IN LISTS sources)
  # Every line counts, empty ones too (file(STRINGS) would skip them).
  file(READ ${source} content)
  string(REGEX MATCHALL "\n" ends "${content}")
  list(LENGTH ends lines)
  if(lines GREATER limit)
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
    list(APPEND too_long "${shown}: ${lines} lines")
  endif()
endforeach()

if(too_long)
  list(JOIN too_long "\n  " shown)
  message(FATAL_ERROR "Files over ${limit} lines:\n  ${shown}")
endif()
message(STATUS "every source file has ${limit} lines or fewer")
