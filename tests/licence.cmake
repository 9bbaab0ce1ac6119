# SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every source file and script says under which licence it is given, in its
# first lines: the program is GPL-3.0-or-later (it links Qt Charts, whose free
# edition is GPL-3.0). Run by CTest as `cmake -DSOURCE_DIR=<checkout> -P
# licence.cmake`; fails naming every file without the line.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(identifier "SPDX-License-Identifier: GPL-3.0-or-later")

file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/tests/*.cpp
     ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cmake ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h
     ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/scripts/*.sh ${SOURCE_DIR}/cmake/*.cmake ${SOURCE_DIR}/CMakeLists.txt
     ${SOURCE_DIR}/*/CMakeLists.txt ${SOURCE_DIR}/.ci/run)
set(unmarked "")
foreach(source IN LISTS sources)
  file(READ ${source} head LIMIT 400)
  string(FIND "${head}" "${identifier}" at)
  if(at EQUAL -1)
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
    list(APPEND unmarked "${shown}")
  endif()
endforeach()

if(unmarked)
  list(JOIN unmarked "\n  " shown)
  message(FATAL_ERROR "Files that do not name their licence (${identifier}):\n  ${shown}")
endif()
message(STATUS "every source file names its licence")
