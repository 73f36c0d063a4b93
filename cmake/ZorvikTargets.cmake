# Shared settings for every target of the project.
function(zorvik_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZORVIK_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # glib headers (libsecret) use "signals" as a name: Qt keywords stay off everywhere.
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# With Ninja, autogen does not notice files that a glob adds to an existing build:
# when the target's list of sources changes, drop its stamp so moc runs again.
function(zorvik_rerun_moc_on_new_sources target sources)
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
  zorvik_rerun_moc_on_new_sources(${target} "${sources}")
  # Compiled in batches: most of a file's time is the Qt headers it shares with its neighbours.
  # File-local names must therefore be unique within the library.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${ZORVIK_UNITY_BUILD}
                        UNITY_BUILD_BATCH_SIZE ${ZORVIK_UNITY_BATCH_SIZE})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  zorvik_target_defaults(${target})
endfunction()

# zorvik_add_test(NAME tst_x SOURCES tst_x.cpp [helpers...] LIBS zorvik_core ... [GUI] [ENV ...] [TIMEOUT s])
# Adds the QtTest class of the first .cpp in SOURCES to its folder's executable
# (tests/core/history -> tst_core_history) and registers it with CTest as tst_x, run alone as
# `tst_core_history tst_x [QtTest arguments]`. GUI tests run on the offscreen platform.
# One executable per folder: linking one per class cost more than compiling them.
function(zorvik_add_test)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" "_" exe "tst_${folder}")
  if(NOT TARGET ${exe})
    set(runner "${CMAKE_CURRENT_BINARY_DIR}/${exe}_classes.cpp")
    add_executable(${exe} "${runner}")
    target_link_libraries(${exe} PRIVATE zorvik_qt_test)
    target_include_directories(${exe} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/test_main"
                               "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
    zorvik_target_defaults(${exe})
    # A test is compiled for one run: optimising it costs more than the run saves. The code
    # under test keeps the build's own flags.
    target_compile_options(${exe} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
    # The runner and the moc collection (empty where the classes include their own moc)
    # need none of the shared header, and loading it costs more than compiling them.
    set_source_files_properties("${runner}" "${CMAKE_CURRENT_BINARY_DIR}/${exe}_autogen/mocs_compilation.cpp"
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
    # The classes are compiled in batches like the libraries: file-local names must be unique
    # within the folder. A class in a batch is in an included file, for which GCC warns about
    # every member whose type is file-local.
    set_target_properties(${exe} PROPERTIES UNITY_BUILD ${ZORVIK_UNITY_BUILD}
                          UNITY_BUILD_BATCH_SIZE ${ZORVIK_UNITY_BATCH_SIZE})
    if(ZORVIK_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${exe} PRIVATE -Wno-subobject-linkage)
    endif()
    set_property(GLOBAL APPEND PROPERTY ZORVIK_TEST_EXECUTABLES ${exe})
    # The list of classes is complete only once the folder's CMakeLists.txt has run.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL zorvik_write_test_classes [[${exe}]] [[${runner}]])")
  endif()
  set(class_source "")
  foreach(source IN LISTS T_SOURCES)
    if(source MATCHES "\\.cpp$")
      set(class_source "${source}")
      break()
    endif()
  endforeach()
  if(NOT class_source)
    message(FATAL_ERROR "zorvik_add_test(${T_NAME}): no .cpp among SOURCES")
  endif()
  # Each class keeps its QTEST_MAIN (or own main()); tests/support/test_main/QTest renames it to
  # what the folder's runner calls. A QTEST_MAIN's main() lands in a namespace named after its
  # class, so the class's file can share a compile with its neighbours. An own main() is renamed
  # by a definition on its file, which keeps that file out of the batches.
  get_filename_component(class_path "${class_source}" ABSOLUTE)
  file(STRINGS "${class_path}" main_line REGEX "^QTEST_(GUILESS_|APPLESS_)?MAIN\\([A-Za-z_0-9]+\\)")
  if(main_line MATCHES "MAIN\\(([A-Za-z_0-9]+)\\)")
    set(entry "zorvik_test_main_${CMAKE_MATCH_1}::main")
  else()
    set(entry "zorvik_test_main_${T_NAME}")
    set_property(SOURCE "${class_source}" APPEND PROPERTY COMPILE_DEFINITIONS "ZORVIK_TEST_MAIN=${entry}")
    set_property(SOURCE "${class_source}" PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  target_sources(${exe} PRIVATE ${T_SOURCES})
  target_link_libraries(${exe} PRIVATE ${T_LIBS})
  set_property(TARGET ${exe} APPEND PROPERTY ZORVIK_TEST_CLASSES ${T_NAME})
  set_property(TARGET ${exe} APPEND PROPERTY ZORVIK_TEST_ENTRIES ${entry})

  add_test(NAME ${T_NAME} COMMAND ${exe} ${T_NAME})
  set(env "ZORVIK_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures" ${T_ENV})
  # A test may name its own offscreen screens.
  if(T_GUI AND NOT T_ENV MATCHES "QT_QPA_PLATFORM=")
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
  if(T_GUI)
    # Qt is built without frame pointers: under the sanitizers only the slow unwinder sees the
    # Qt frames that the leak suppressions name (Qt PDF's render thread). Too slow for the
    # large core tests, so only where widgets are.
    set_tests_properties(${T_NAME} PROPERTIES
                         ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
  endif()
endfunction()

# The main() of a folder's test executable: a table of its classes' own mains.
function(zorvik_write_test_classes exe runner)
  get_property(classes TARGET ${exe} PROPERTY ZORVIK_TEST_CLASSES)
  get_property(entries TARGET ${exe} PROPERTY ZORVIK_TEST_ENTRIES)
  set(declarations "")
  set(rows "")
  foreach(name entry IN ZIP_LISTS classes entries)
    if(entry MATCHES "^(.*)::main$")
      string(APPEND declarations "namespace ${CMAKE_MATCH_1} { int main(int argc, char **argv); }\n")
    else()
      string(APPEND declarations "int ${entry}(int argc, char **argv);\n")
    endif()
    string(APPEND rows "        {\"${name}\", ${entry}},\n")
  endforeach()
  file(CONFIGURE OUTPUT "${runner}" CONTENT "// Generated by zorvik_add_test().
#include \"support/test_classes.h\"

${declarations}
int main(int argc, char **argv)
{
    static const zorvik::TestClass classes[] = {
${rows}    };
    return zorvik::runTestClasses(classes, argc, argv);
}
" @ONLY)
endfunction()

# zorvik_core_area(<area> [DEPENDS <area>...])
# The core area in this folder (src/core/<area>) as the static library zorvik_core_<area>.
# DEPENDS names the core areas it uses; including a header of any other area, or a cycle
# among the declared areas, fails the build (cmake/check_areas.cmake).
function(zorvik_core_area area)
  cmake_parse_arguments(A "" "" "DEPENDS" ${ARGN})
  zorvik_layer_area(core ${area} "${A_DEPENDS}")
  target_link_libraries(zorvik_core_${area} PUBLIC zorvik_platform zorvik_foundation Qt6::Core Qt6::Sql
                        Qt6::Network Qt6::Concurrent QCoro6::Core QCoro6::Network)
endfunction()

# zorvik_ui_area(<area> [DEPENDS <area>...])
# The ui area in this folder (src/ui/<area>) as the static library zorvik_ui_<area>, checked
# like the core areas. Every ui area may use every core area.
function(zorvik_ui_area area)
  cmake_parse_arguments(A "" "" "DEPENDS" ${ARGN})
  zorvik_layer_area(ui ${area} "${A_DEPENDS}")
  target_link_libraries(zorvik_ui_${area} PUBLIC zorvik_core Qt6::Widgets Qt6::Gui Qt6::Svg Qt6::DBus
                        Qt6::Pdf Qt6::PdfWidgets)
endfunction()

function(zorvik_layer_area layer area depends)
  set(target zorvik_${layer}_${area})
  zorvik_layer_library(${target})
  foreach(dependency IN LISTS depends)
    target_link_libraries(${target} PUBLIC zorvik_${layer}_${dependency})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ZORVIK_${layer}_AREAS ${area})
  set_property(GLOBAL PROPERTY ZORVIK_${layer}_DEPENDS_${area} "${depends}")
endfunction()

# The umbrella zorvik_<layer> (every registered area of the layer) and the check of the
# areas' includes, run once now and again in every build whose sources or tests of the
# layer changed.
function(zorvik_area_umbrella layer)
  get_property(areas GLOBAL PROPERTY ZORVIK_${layer}_AREAS)
  set(manifest "set(ZORVIK_LAYER \"${layer}\")\n")
  string(APPEND manifest "set(ZORVIK_AREAS \"${areas}\")\n")
  string(APPEND manifest "set(ZORVIK_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\n")
  foreach(area IN LISTS areas)
    get_property(depends GLOBAL PROPERTY ZORVIK_${layer}_DEPENDS_${area})
    string(APPEND manifest "set(ZORVIK_DEPENDS_${area} \"${depends}\")\n")
  endforeach()
  set(manifest_file "${CMAKE_CURRENT_BINARY_DIR}/${layer}_areas_manifest.cmake")
  file(CONFIGURE OUTPUT "${manifest_file}" CONTENT "${manifest}")

  set(check_script "${PROJECT_SOURCE_DIR}/cmake/check_areas.cmake")
  set(ZORVIK_AREA_MANIFEST "${manifest_file}")
  include("${check_script}")

  file(GLOB_RECURSE checked CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/src/${layer}/*.h" "${PROJECT_SOURCE_DIR}/src/${layer}/*.cpp"
       "${PROJECT_SOURCE_DIR}/tests/${layer}/*.h" "${PROJECT_SOURCE_DIR}/tests/${layer}/*.cpp")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${layer}_areas_checked.stamp")
  add_custom_command(OUTPUT "${stamp}"
                     COMMAND "${CMAKE_COMMAND}" "-DZORVIK_AREA_MANIFEST=${manifest_file}" -P "${check_script}"
                     COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
                     DEPENDS "${check_script}" "${manifest_file}" ${checked}
                     COMMENT "Checking the includes between ${layer} areas" VERBATIM)
  add_custom_target(zorvik_${layer}_area_check DEPENDS "${stamp}")

  add_library(zorvik_${layer} INTERFACE)
  foreach(area IN LISTS areas)
    target_link_libraries(zorvik_${layer} INTERFACE zorvik_${layer}_${area})
    add_dependencies(zorvik_${layer}_${area} zorvik_${layer}_area_check)
  endforeach()
endfunction()

# The Qt modules, definitions and options a target compiles with, through everything it links.
function(zorvik_compile_signature target out)
  set(seen "")
  set(pending ${target})
  set(signature "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current MATCHES "^(Qt6|QCoro6)::" OR current STREQUAL "zorvik_qt_test")
      list(APPEND signature ${current})
    endif()
    foreach(property INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS)
      get_target_property(values ${current} ${property})
      if(values)
        list(APPEND signature ${values})
      endif()
    endforeach()
    set(links "")
    get_target_property(interface_links ${current} INTERFACE_LINK_LIBRARIES)
    if(interface_links)
      list(APPEND links ${interface_links})
    endif()
    if(current STREQUAL target)
      get_target_property(direct_links ${current} LINK_LIBRARIES)
      if(direct_links)
        list(APPEND links ${direct_links})
      endif()
    endif()
    # What a library links privately ($<LINK_ONLY:...>) brings no definitions.
    foreach(link IN LISTS links)
      if(TARGET ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES signature)
  list(SORT signature)
  set(${out} "${signature}" PARENT_SCOPE)
endfunction()

# Most of a test's compile time is the Qt and QCoro headers every test includes: the test
# executables that compile alike share one precompiled header of them. A header of our own
# is left out, so that changing it recompiles only the tests that include it.
function(zorvik_share_test_headers)
  get_property(executables GLOBAL PROPERTY ZORVIK_TEST_EXECUTABLES)
  foreach(exe IN LISTS executables)
    zorvik_compile_signature(${exe} signature)
    string(SHA1 key "${signature}")
    if(DEFINED donor_${key})
      target_precompile_headers(${exe} REUSE_FROM ${donor_${key}})
      continue()
    endif()
    set(donor_${key} ${exe})
    set(headers <QObject> <QString> <QList> <QHash> <QMap> <QSet> <QVariant> <QDateTime> <QTimer>
        <QPointer> <QUuid> <QFile> <QDir> <algorithm> <functional> <memory> <optional> <vector>)
    if("zorvik_qt_test" IN_LIST signature)
      list(APPEND headers <QtTest/qtest.h> <QSignalSpy>)
    endif()
    if("QCoro6::Core" IN_LIST signature)
      list(APPEND headers <QCoroTask>)
    endif()
    if("Qt6::Concurrent" IN_LIST signature)
      list(APPEND headers <QFuture> <QtConcurrentRun>)
    endif()
    if("Qt6::Sql" IN_LIST signature)
      list(APPEND headers <QSqlDatabase> <QSqlQuery>)
    endif()
    if("Qt6::Widgets" IN_LIST signature)
      list(APPEND headers <QApplication> <QWidget> <QLabel> <QLineEdit> <QComboBox> <QPushButton>
           <QVBoxLayout> <QPainter> <QAbstractItemModel>)
    endif()
    target_precompile_headers(${exe} PRIVATE ${headers})
  endforeach()
endfunction()
