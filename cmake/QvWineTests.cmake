# The portable test suites cross-built for Windows, to run under Wine
# (tests/win32/wine_unit.sh, part of `make test`). GoogleTest is built from
# the sources Debian's libgtest-dev ships. None of this is in the default
# build, which makes only the template: the target qv_wine_tests makes the
# suites, into tests/.
set(QV_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross-built test suites")
if(NOT EXISTS ${QV_GTEST_SOURCE}/CMakeLists.txt)
  message(STATUS "No GoogleTest sources in ${QV_GTEST_SOURCE}: the Windows test suites are not built")
  return()
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${QV_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main gmock)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()

add_custom_target(qv_wine_tests)
foreach(dir gfx region project package engine engine_media transition template)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/${dir} ${CMAKE_BINARY_DIR}/tests/${dir})
endforeach()
