# The layers stand store <- widgets <- screens <- shell: a unit may include
# its own layer and those below it, never one above. Run by CTest as
# `cmake -DSOURCE_DIR=<src> -P layering.cmake`; fails naming every include
# that points up.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

# layer: the project folders its units may include
set(allowed_store store)
set(allowed_widgets store widgets)
set(allowed_screens store widgets screens)
set(allowed_shell store widgets screens shell)
set(project_folders store widgets screens shell)

set(violations "")
foreach(layer store widgets screens shell)
  file(GLOB_RECURSE units ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(unit IN LISTS units)
    file(STRINGS ${unit} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([a-z]+)/.*" "\\1" folder "${line}")
      if(folder IN_LIST project_folders AND NOT folder IN_LIST allowed_${layer})
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${unit})
        string(STRIP "${line}" line)
        list(APPEND violations "${shown}: ${line} (${layer} may include only ${allowed_${layer}})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " shown)
  message(FATAL_ERROR "Includes that point up a layer:\n  ${shown}")
endif()
message(STATUS "every include points down or within its layer")
