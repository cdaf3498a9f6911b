# Cross-builds the Windows template (build/mingw) as part of the native build
# and copies it to bin/res/TemplateWin.res. Off, or skipped when the
# mingw-w64 compiler is missing.
option(QV_WINDOWS_TEMPLATE "Cross-build the Windows template with mingw-w64" ON)
set(QV_CROSS_JOBS 2 CACHE STRING "Parallel jobs of the nested cross build")
find_program(QV_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(QV_WINDOWS_TEMPLATE AND QV_MINGW_CXX)
  include(ExternalProject)
  set(QV_MINGW_DIR ${CMAKE_BINARY_DIR}/mingw)
  ExternalProject_Add(qv_windows_template
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${QV_MINGW_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DQV_WERROR=${QV_WERROR}
               -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
               -DQV_PORTABLE_ONLY=ON -DQV_RES_OUTPUT_DIR=${CMAKE_BINARY_DIR}/bin/res
    # The nested build keeps to the machine's share of cores.
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${QV_MINGW_DIR} -j ${QV_CROSS_JOBS}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  set(QV_WINDOWS_TEMPLATE_BUILT ON)
else()
  set(QV_WINDOWS_TEMPLATE_BUILT OFF)
endif()
