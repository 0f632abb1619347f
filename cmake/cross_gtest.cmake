# GoogleTest for a cross build: Debian ships its sources (package googletest)
# in /usr/src/googletest, and the host's libgtest cannot link into target
# binaries, so the sources are built here with the target compiler. The same
# GTest:: targets as find_package(GTest) results are provided.
set(KOVA_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest source tree for cross builds")
if(NOT EXISTS ${KOVA_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${KOVA_GTEST_SOURCE_DIR}; install the googletest package")
endif()

set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)

# The project's customization header comes before GoogleTest's own (see the header).
include_directories(BEFORE ${CMAKE_CURRENT_LIST_DIR}/gtest_custom)

# SYSTEM keeps the project's warning flags from reaching into the GoogleTest headers.
add_subdirectory(${KOVA_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# GoogleTest 1.11 and later define these aliases itself.
foreach(lib gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()
