# Warning flags and sanitizers for every target of the project.
add_library(qv_options INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(qv_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
  # GCC 12 at -O3 reports impossible overlaps in inlined std::string
  # concatenation (a known false positive of -Wrestrict); later GCCs do not.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(qv_options INTERFACE -Wno-restrict)
  endif()
  if(QV_WERROR)
    target_compile_options(qv_options INTERFACE -Werror)
  endif()
endif()
# The portable libraries' own sources also warn of shadowed names and of
# implicit conversions that may change a value: they hold the pixel, size and
# offset arithmetic where a silent truncation corrupts frames or packages.
# Linked privately, so tests, Qt code and the headers of other projects keep
# the common set. Signedness changes are not among them: GCC's -Wconversion
# leaves them out, Clang's is told to.
add_library(qv_strict_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(qv_strict_warnings INTERFACE -Wshadow -Wconversion)
endif()
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(qv_strict_warnings INTERFACE -Wno-sign-conversion)
endif()
if(QV_SANITIZE)
  target_compile_options(qv_options INTERFACE -fsanitize=${QV_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(qv_options INTERFACE -fsanitize=${QV_SANITIZE})
endif()

# qv_export_headers(target [ONLY headers...] [EXCEPT headers...]): gives the
# target an include root of its own that holds the headers of its folder and
# nothing else, so that `#include "engine/TrPic.h"` compiles only where the
# library is linked. The root is made at configure time in the build folder:
# include/<target>/<folder below src>/ with a link to each header directly in
# the target's source folder (not in its subfolders, which are other
# libraries: engine/qt is qv_engine_qt's). ONLY and EXCEPT pick headers by
# name. Libraries export the root to those that link them; programs keep it.
function(qv_export_headers target)
  cmake_parse_arguments(ARG "" "" "ONLY;EXCEPT" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Made afresh, so that a header deleted from the sources is gone here too.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  if(ARG_ONLY)
    list(TRANSFORM ARG_ONLY PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE headers)
  else()
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  # What the layering check takes as the target's place: a header it exports
  # (engine/TrPicTypes.h stands lower than the rest of engine/).
  set(place ${folder}/-)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    if(NOT name IN_LIST ARG_EXCEPT)
      file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
      set(place ${folder}/${name})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QV_LAYERED_TARGETS ${target})
  set_property(TARGET ${target} PROPERTY QV_LAYER_PLACE ${place})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# Writes layering-links.txt into the build folder once every target is known:
# a line per target that exports headers, with its place and the targets of
# that kind it links, for scripts/check_layers.py --links.
function(qv_write_link_table)
  get_property(targets GLOBAL PROPERTY QV_LAYERED_TARGETS)
  set(table "")
  foreach(target ${targets})
    get_target_property(place ${target} QV_LAYER_PLACE)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    set(line "${target} ${place}")
    foreach(link ${links})
      if(link IN_LIST targets)
        string(APPEND line " ${link}")
      endif()
    endforeach()
    string(APPEND table "${line}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layering-links.txt "${table}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qv_write_link_table)

# qv_portable_library(name [DEPS libs...] [EXCEPT headers...]): a static
# library of every .cpp in the current folder (not its subfolders) that
# exports the folder's headers (qv_export_headers) and compiles under the
# stricter warnings (qv_strict_warnings).
function(qv_portable_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCEPT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE qv_options qv_strict_warnings)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  qv_export_headers(${name} EXCEPT ${ARG_EXCEPT})
endfunction()

# Adds a backend folder when it has a build file of its own.
function(qv_add_backend dir)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${PROJECT_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
  endif()
endfunction()

# qv_add_test_suite(name SOURCES ... LIBS ... [ENVIRONMENT_MODIFICATION op]):
# one GoogleTest program whose tests CTest discovers one by one; the optional
# ENVIRONMENT_MODIFICATION (CTest's VAR=op:value) is given to each of them.
function(qv_add_test_suite name)
  cmake_parse_arguments(ARG "" "ENVIRONMENT_MODIFICATION" "SOURCES;LIBS" ${ARGN})
  if(CMAKE_CROSSCOMPILING)
    # A Windows build of the suite, made on request (qv_wine_tests) and run
    # under Wine, where the source tree is drive Z:.
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main qv_options)
    target_compile_definitions(${name} PRIVATE QV_SOURCE_DIR="Z:${PROJECT_SOURCE_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_dependencies(qv_wine_tests ${name})
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main qv_options)
  target_compile_definitions(${name} PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_ENVIRONMENT_MODIFICATION)
    list(APPEND properties ENVIRONMENT_MODIFICATION "${ARG_ENVIRONMENT_MODIFICATION}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# Sanitizer options for the tests that run GStreamer (through Qt Multimedia),
# in ENVIRONMENT_MODIFICATION form, appended to those the Makefile sets.
# ThreadSanitizer: GLib's type system takes its class lock (a GRWLock) in a way
# that trips an internal CHECK of ThreadSanitizer's deadlock detector
# (sanitizer_deadlock_detector1.cpp:166, "!dd.isHeld") and ends the process
# before any report; races are still detected with the detector off.
set(QV_GSTREAMER_TEST_ENV "")
if(QV_SANITIZE MATCHES "thread")
  set(QV_GSTREAMER_TEST_ENV "TSAN_OPTIONS=string_append::detect_deadlocks=0")
endif()

# Gives a test added with add_test that runs GStreamer those options too.
function(qv_gstreamer_test test)
  if(QV_GSTREAMER_TEST_ENV)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION "${QV_GSTREAMER_TEST_ENV}")
  endif()
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt.
function(qv_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Fuzz builds instrument the libraries for coverage so that libFuzzer sees
# inside them.
if(QV_FUZZ)
  target_compile_options(qv_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(qv_options INTERFACE -fsanitize=address,undefined)
endif()
