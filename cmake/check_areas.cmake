# Checks the areas of one layer (core or ui) against the manifest that zorvik_area_umbrella()
# writes; below, <layer> is ZORVIK_LAYER:
# - every declared dependency is a registered area, and the declared dependencies form no cycle;
# - every folder of src/<layer> with sources is a registered area;
# - a file of src/<layer>/<area> or tests/<layer>/<area> includes "<layer>/<other>/..." only
#   when <area> declares <other>, directly or through the areas it declares.
# Runs inside the configure step (include) and as a build step (cmake -P).

cmake_policy(VERSION 3.25)
include("${ZORVIK_AREA_MANIFEST}")
set(_zca_layer "${ZORVIK_LAYER}")

set(_zca_errors "")

foreach(_zca_area IN LISTS ZORVIK_AREAS)
  foreach(_zca_dep IN LISTS ZORVIK_DEPENDS_${_zca_area})
    if(NOT _zca_dep IN_LIST ZORVIK_AREAS)
      string(APPEND _zca_errors "  ${_zca_layer} area '${_zca_area}' declares '${_zca_dep}', which is no ${_zca_layer} area\n")
    endif()
  endforeach()
endforeach()

# Everything an area may use: the closure of its declared dependencies.
foreach(_zca_area IN LISTS ZORVIK_AREAS)
  set(_zca_reach "")
  set(_zca_todo ${ZORVIK_DEPENDS_${_zca_area}})
  while(_zca_todo)
    list(POP_FRONT _zca_todo _zca_next)
    if(NOT _zca_next IN_LIST _zca_reach)
      list(APPEND _zca_reach ${_zca_next})
      list(APPEND _zca_todo ${ZORVIK_DEPENDS_${_zca_next}})
    endif()
  endwhile()
  set(_zca_reach_${_zca_area} ${_zca_reach})
endforeach()

foreach(_zca_area IN LISTS ZORVIK_AREAS)
  if(_zca_area IN_LIST _zca_reach_${_zca_area})
    set(_zca_cycle "")
    foreach(_zca_other IN LISTS ZORVIK_AREAS)
      if(_zca_other IN_LIST _zca_reach_${_zca_area} AND _zca_area IN_LIST _zca_reach_${_zca_other})
        list(APPEND _zca_cycle ${_zca_other})
      endif()
    endforeach()
    list(JOIN _zca_cycle ", " _zca_cycle)
    string(APPEND _zca_errors "  ${_zca_layer} area '${_zca_area}' depends on itself (cycle among: ${_zca_cycle})\n")
  endif()
endforeach()

file(GLOB _zca_folders LIST_DIRECTORIES true "${ZORVIK_SOURCE_DIR}/src/${_zca_layer}/*")
foreach(_zca_folder IN LISTS _zca_folders)
  get_filename_component(_zca_name "${_zca_folder}" NAME)
  if(IS_DIRECTORY "${_zca_folder}" AND NOT _zca_name IN_LIST ZORVIK_AREAS)
    file(GLOB_RECURSE _zca_sources "${_zca_folder}/*.cpp" "${_zca_folder}/*.h")
    if(_zca_sources)
      string(APPEND _zca_errors "  src/${_zca_layer}/${_zca_name} is no ${_zca_layer} area: add a CMakeLists.txt "
                                "with zorvik_${_zca_layer}_area(${_zca_name} DEPENDS ...)\n")
    endif()
  endif()
endforeach()
file(GLOB _zca_loose "${ZORVIK_SOURCE_DIR}/src/${_zca_layer}/*.cpp" "${ZORVIK_SOURCE_DIR}/src/${_zca_layer}/*.h")
foreach(_zca_file IN LISTS _zca_loose)
  file(RELATIVE_PATH _zca_rel "${ZORVIK_SOURCE_DIR}" "${_zca_file}")
  string(APPEND _zca_errors "  ${_zca_rel} belongs to no ${_zca_layer} area\n")
endforeach()

foreach(_zca_area IN LISTS ZORVIK_AREAS)
  file(GLOB_RECURSE _zca_files
       "${ZORVIK_SOURCE_DIR}/src/${_zca_layer}/${_zca_area}/*.cpp" "${ZORVIK_SOURCE_DIR}/src/${_zca_layer}/${_zca_area}/*.h"
       "${ZORVIK_SOURCE_DIR}/tests/${_zca_layer}/${_zca_area}/*.cpp" "${ZORVIK_SOURCE_DIR}/tests/${_zca_layer}/${_zca_area}/*.h")
  foreach(_zca_file IN LISTS _zca_files)
    file(STRINGS "${_zca_file}" _zca_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${_zca_layer}/")
    foreach(_zca_line IN LISTS _zca_includes)
      string(REGEX MATCH "[\"<]${_zca_layer}/([^\">]*)[\">]" _zca_match "${_zca_line}")
      set(_zca_path "${CMAKE_MATCH_1}")
      file(RELATIVE_PATH _zca_rel "${ZORVIK_SOURCE_DIR}" "${_zca_file}")
      if(NOT _zca_path MATCHES "^([^/]+)/")
        string(APPEND _zca_errors "  ${_zca_rel} includes ${_zca_layer}/${_zca_path}, which belongs to no ${_zca_layer} area\n")
        continue()
      endif()
      set(_zca_used "${CMAKE_MATCH_1}")
      if(_zca_used STREQUAL _zca_area OR _zca_used IN_LIST _zca_reach_${_zca_area})
        continue()
      endif()
      string(APPEND _zca_errors "  ${_zca_rel} includes ${_zca_layer}/${_zca_path}, but ${_zca_layer} area '${_zca_area}' "
                                "does not declare '${_zca_used}' (src/${_zca_layer}/${_zca_area}/CMakeLists.txt)\n")
    endforeach()
  endforeach()
endforeach()

if(_zca_errors)
  message(FATAL_ERROR "The ${_zca_layer} areas must point one way:\n${_zca_errors}")
endif()
