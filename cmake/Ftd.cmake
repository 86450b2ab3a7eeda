# Build helpers shared by every folder.
#
# Deploy tree (build/<preset>/deploy) is shaped like the installed system:
#   deploy/            console folder (Save/ beside the console program, the
#                      console launcher Dravnik)
#   deploy/Strandel/   host server and its cfg.ini
#   deploy/Fennick/    bezel bridge and F1_CFG.ini
#   deploy/Kindor/     G1000 display starter beside the stand-in display program
#   deploy/Plugin/     in-simulator module
#   deploy/lib/        shared libraries of the system
#   deploy/standins/   stand-ins for hardware and outside programs
set(FTD_DEPLOY_DIR ${CMAKE_BINARY_DIR}/deploy)
set(FTD_LIB_DIR ${FTD_DEPLOY_DIR}/lib)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${FTD_LIB_DIR})
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/archive)
file(MAKE_DIRECTORY ${FTD_LIB_DIR})
# Programs and libraries of the deploy tree find each other through
# $ORIGIN-relative run paths only, so a copied or installed tree never loads
# libraries from a build folder. The run paths CMake adds for linked
# libraries are made relative the same way.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

# ftd_shared_library(<name> SOURCES ... [LIBS ...])
# A deliverable shared library: lib<name>.so in deploy/lib, hidden visibility.
function(ftd_shared_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include ${A_INCLUDES})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${FTD_LIB_DIR}
    BUILD_RPATH "$ORIGIN")
endfunction()

# ftd_program(<name> FOLDER <deploy subfolder or .> SOURCES ... [LIBS ...])
# A deliverable program placed in its folder of the deploy tree; it finds
# deploy/lib relative to its own folder.
function(ftd_program name)
  cmake_parse_arguments(A "" "FOLDER" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  file(RELATIVE_PATH to_lib ${FTD_DEPLOY_DIR}/${A_FOLDER} ${FTD_LIB_DIR})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${FTD_DEPLOY_DIR}/${A_FOLDER}
    BUILD_RPATH "$ORIGIN/${to_lib}")
endfunction()

# ftd_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s])
# A GoogleTest program run through CTest. The test sees the build folders as
# compile definitions: FTD_TEST_BUILD_DIR, FTD_TEST_BIN_DIR (tools and
# stand-ins), FTD_TEST_DEPLOY_DIR and FTD_TEST_LIB_DIR.
# ftd_test_pch(): gtest's header, which every test compiles and which costs
# seconds a file under the sanitizers, compiled once as a precompiled header
# that each test target reuses. Called once at the top, before the folders.
function(ftd_test_pch)
  if(NOT FTD_BUILD_TESTS OR TARGET ftd_test_pch)
    return()
  endif()
  add_library(ftd_test_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp)
  target_link_libraries(ftd_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(ftd_test_pch PRIVATE <gtest/gtest.h>)
endfunction()

function(ftd_test name)
  if(NOT FTD_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The header-only test helpers (testsupport/param_names.h, ...) are seen by
  # every test; what links the platform library is linked by name.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform/testsupport/include)
  target_compile_definitions(${name} PRIVATE
    FTD_TEST_BUILD_DIR="${CMAKE_BINARY_DIR}"
    FTD_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    FTD_TEST_DEPLOY_DIR="${FTD_DEPLOY_DIR}"
    FTD_TEST_LIB_DIR="${FTD_LIB_DIR}")
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${FTD_LIB_DIR}")
  # Position-independent objects, as those using Qt must be, so that every
  # test matches the precompiled header's options and reuses it.
  target_compile_options(${name} PRIVATE -fPIC)
  target_precompile_headers(${name} REUSE_FROM ftd_test_pch)
  set(props TIMEOUT ${A_TIMEOUT})
  if(A_LABELS)
    list(APPEND props LABELS "${A_LABELS}")
  endif()
  # Test names carry the case names that the suites' name generators give,
  # not gtest's print-out of the parameter (bytes, addresses), so they are
  # the same in every build and can be picked with `ctest -R`.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# ftd_recording_program(<target> NAME <file name> FOLDER <deploy subfolder>)
# Places a copy of the recording stand-in program (platform/programs) under
# the name of an outside program the system starts by name, for example
# ftd_recording_program(standin_g1000 NAME G1000.exe FOLDER standins/Flight1).
function(ftd_recording_program target)
  cmake_parse_arguments(A "" "NAME;FOLDER" "" ${ARGN})
  add_executable(${target} $<TARGET_OBJECTS:recording_program_obj>)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "${A_NAME}"
    SUFFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${FTD_DEPLOY_DIR}/${A_FOLDER})
endfunction()

# ftd_tests_folder()
# Adds the calling folder's tests/ folder when the tests are built, so a
# build with FTD_BUILD_TESTS=OFF makes every program and library and no test.
macro(ftd_tests_folder)
  if(FTD_BUILD_TESTS)
    add_subdirectory(tests)
  endif()
endmacro()
