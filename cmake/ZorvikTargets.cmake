# Shared settings for every target of the project.
function(zorvik_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # glib headers (libsecret) use "signals" as a name: Qt keywords stay off everywhere.
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# One library of the layer in this folder: every .cpp below it, picked up on reconfigure.
# zorvik_layer_library(target [EXCLUDE regex ...]) leaves out the files that match.
function(zorvik_layer_library target)
  cmake_parse_arguments(L "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(pattern ${L_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${target} STATIC ${sources})
  # With Ninja, autogen does not notice files that a glob adds to an existing
  # build: when the list of sources changes, drop its stamp so moc runs again.
  list(SORT sources)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  set(previous "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" previous)
  endif()
  if(NOT previous STREQUAL "${sources}")
    file(WRITE "${list_file}" "${sources}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  zorvik_target_defaults(${target})
endfunction()

# zorvik_add_test(NAME tst_x SOURCES a.cpp ... LIBS zorvik_core ... [GUI])
# Registers one QtTest executable with CTest. GUI tests run on the offscreen platform.
function(zorvik_add_test)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${T_NAME} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
  zorvik_target_defaults(${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set(env "ZORVIK_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures" ${T_ENV})
  if(T_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
endfunction()
