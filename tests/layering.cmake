# SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The layers of src/ and what each may include:
#
#   store    the database                         store
#   house    the hotel's operations and rules     store, house
#   widgets  the toolkit's missing pieces         store, widgets
#   screens  the windows                          store, house, widgets, screens
#   shell    start-up, login, menu                every layer
#
# Inside screens/ a window includes its own area's folder and the shared
# folders patterns/ and output/ only: one area never uses another's window.
# An include is resolved as the compiler resolves it (beside the unit first,
# then from src/), with every `..` taken out, so that "widgets/../shell/x.h"
# counts as the shell's. Run by CTest as `cmake -DSOURCE_DIR=<src> -P
# layering.cmake`; fails naming every include that breaks a rule.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(layers store house widgets screens shell)
set(allowed_store store)
set(allowed_house store house)
set(allowed_widgets store widgets)
set(allowed_screens store house widgets screens)
set(allowed_shell store house widgets screens shell)
set(shared_areas patterns output)

# The layer and, inside screens/, the area of a path below src/ ("" outside).
function(place_of relative layer_var area_var)
  string(REGEX MATCH "^([^/]+)/(([^/]+)/)?" head "${relative}")
  set(layer "${CMAKE_MATCH_1}")
  set(area "")
  if(layer STREQUAL "screens")
    set(area "${CMAKE_MATCH_3}")
  endif()
  set(${layer_var} "${layer}" PARENT_SCOPE)
  set(${area_var} "${area}" PARENT_SCOPE)
endfunction()

set(violations "")
file(GLOB_RECURSE units ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(unit IN LISTS units)
  file(RELATIVE_PATH unit_relative ${SOURCE_DIR} ${unit})
  place_of("${unit_relative}" unit_layer unit_area)
  if(NOT unit_layer IN_LIST layers)
    continue() # main.cpp wires every layer
  endif()
  get_filename_component(unit_dir ${unit} DIRECTORY)
  file(STRINGS ${unit} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    set(beside "${unit_dir}/${included}")
    cmake_path(NORMAL_PATH beside)
    if(EXISTS "${beside}")
      set(target "${beside}")
    else()
      set(target "${SOURCE_DIR}/${included}")
      cmake_path(NORMAL_PATH target)
    endif()
    cmake_path(IS_PREFIX SOURCE_DIR "${target}" NORMALIZE inside)
    if(NOT inside)
      continue() # generated files of the build (moc), outside src/
    endif()
    file(RELATIVE_PATH target_relative ${SOURCE_DIR} ${target})
    place_of("${target_relative}" target_layer target_area)
    if(NOT target_layer IN_LIST layers)
      continue()
    endif()
    string(STRIP "${line}" shown_line)
    if(NOT target_layer IN_LIST allowed_${unit_layer})
      list(JOIN allowed_${unit_layer} ", " allowed)
      list(APPEND violations "${unit_relative}: ${shown_line} (${unit_layer} may include only ${allowed})")
    elseif(unit_layer STREQUAL "screens" AND target_layer STREQUAL "screens"
           AND NOT target_area STREQUAL unit_area AND NOT target_area IN_LIST shared_areas)
      list(APPEND violations
           "${unit_relative}: ${shown_line} (a window of screens/${unit_area} may include only its own area, patterns and output)")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " shown)
  message(FATAL_ERROR "Includes that break the layering:\n  ${shown}")
endif()
message(STATUS "every include points down or within its layer")
