# Shared build helpers of the Mervalo project.

# ccache when present; the precompiled header needs its sloppiness settings.
find_program(MV_CCACHE ccache)
if(MV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${MV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

add_compile_options(-Wall -Wextra)

# mold (installed by scripts/setup) links a test binary in about a seventh
# of the time GNU ld takes; lld, nearly as quick, when mold is missing.
find_program(MV_MOLD mold)
find_program(MV_LLD ld.lld)
if(MV_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(MV_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Ninja reruns a target's moc step only when a file it saw before changes, so
# a header that a changed glob adds (a new Q_OBJECT class) would stay without
# its moc code. Every configure run therefore lets each moc step run once more.
file(GLOB_RECURSE mv_autogen_stamps ${CMAKE_BINARY_DIR}/timestamp)
list(FILTER mv_autogen_stamps INCLUDE REGEX "_autogen/timestamp$")
if(mv_autogen_stamps)
  file(REMOVE ${mv_autogen_stamps})
endif()

if(MV_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MV_BUILD_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The headers in the precompiled header of every target.
set(MV_PCH_HEADERS
  <algorithm> <cmath> <cstdint> <functional> <memory> <optional> <stdexcept> <string> <vector>
  <QtCore/QByteArray> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash>
  <QtCore/QMap> <QtCore/QObject> <QtCore/QIODevice> <QtCore/QFile> <QtCore/QDir>
  <QtCore/QFileInfo> <QtCore/QPointF> <QtCore/QRectF> <QtCore/QVariant>
  <QtGui/QColor> <QtGui/QImage> <QtGui/QPainter> <QtGui/QPainterPath> <QtGui/QTransform>
  <QtGui/QFont> <QtWidgets/QWidget>)

# mv_pch_holder(<name> <headers...> [LINK <targets...>] [OPTIONS <options...>]):
# an object library that owns a precompiled header for other targets to reuse.
function(mv_pch_holder name)
  cmake_parse_arguments(A "" "" "LINK;OPTIONS" ${ARGN})
  file(WRITE ${CMAKE_BINARY_DIR}/${name}_dummy.cpp "// precompiled header holder\n")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}_dummy.cpp)
  target_link_libraries(${name} PUBLIC mv_qt ${A_LINK})
  target_compile_options(${name} PRIVATE ${A_OPTIONS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${name} PRIVATE ${A_UNPARSED_ARGUMENTS})
endfunction()

# The precompiled Qt header of the program's targets.
function(mv_setup_pch)
  if(MV_USE_PCH)
    mv_pch_holder(mv_pch ${MV_PCH_HEADERS})
  endif()
endfunction()

# The test binaries' precompiled header adds GoogleTest and GoogleMock, which
# every test source includes and which took seconds to parse per batch.
# (QtTest stays out: its header tests QT_TESTCASE_BUILDDIR, which differs
# from one test binary to the next, so one header could not serve them all.)
function(mv_setup_test_pch)
  if(MV_USE_PCH)
    mv_pch_holder(mv_test_pch ${MV_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>
                  LINK GTest::gtest GTest::gmock OPTIONS $<$<CONFIG:Release>:-O1>)
  endif()
endfunction()

# Test code compiles with -O1 and the test binaries' precompiled header. It
# calls the program's libraries, which keep the Release optimisation, and at
# -O1 compiles about a fifth faster than with -O3.
function(mv_use_test_build target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
  mv_reuse_pch(${target} mv_test_pch)
endfunction()

# The target compiles with the precompiled header of the holder. The moc
# step's collected source compiles without it: for most targets it is empty,
# and loading the header alone took seconds per target.
function(mv_reuse_pch target holder)
  if(MV_USE_PCH AND TARGET ${holder})
    target_precompile_headers(${target} REUSE_FROM ${holder})
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

function(mv_use_pch target)
  mv_reuse_pch(${target} mv_pch)
endfunction()

# Unity build: the target's sources are compiled in batches of
# MV_UNITY_BATCH_SIZE, each batch one translation unit, so that the headers
# and the inline and template code the sources share are compiled once per
# batch instead of once per source. Names at file scope (in an anonymous
# namespace or static) must therefore differ between the sources of one
# target (scripts/check-unity finds those that collide); a source that
# must stay alone (one that changes warnings for the rest of its file, say)
# gets SKIP_UNITY_BUILD_INCLUSION.
# GCC warns about a class that uses a type of an anonymous namespace unless
# the class stands in the main file of the translation unit; in a batch no
# source is the main file, so every test fixture in an anonymous namespace
# would be reported. The build without batches keeps that warning.
#
# mv_use_unity(<target> [BATCH <size>] [ALONE_FROM <bytes> <batch size>]):
# BATCH sets the target's batch size. Test binaries take the larger
# MV_TEST_UNITY_BATCH_SIZE: every batch loads the precompiled header and
# parses the program's headers again, which costs a test source about as
# much as its own code. With ALONE_FROM,
# a source of at least <bytes> compiles on its own and the others in batches
# of <batch size>. The dialogs take that form: each heavy dialog source
# compiles for seconds of its own, so that a batch of eight of them made
# changing one dialog recompile all eight.
function(mv_use_unity target)
  cmake_parse_arguments(A "" "BATCH" "ALONE_FROM" ${ARGN})
  if(MV_UNITY_BUILD)
    set(batch ${MV_UNITY_BATCH_SIZE})
    if(A_BATCH)
      set(batch ${A_BATCH})
    endif()
    if(A_ALONE_FROM)
      list(GET A_ALONE_FROM 0 alone_bytes)
      list(GET A_ALONE_FROM 1 batch)
      get_target_property(srcs ${target} SOURCES)
      foreach(src ${srcs})
        if(src MATCHES "\\.cpp$" AND EXISTS ${src})
          file(SIZE ${src} bytes)
          if(bytes GREATER_EQUAL alone_bytes)
            set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
          endif()
        endif()
      endforeach()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# Adds every direct sub-folder of DIR that has a CMakeLists.txt.
function(mv_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true ${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# mv_add_library(<target> [RECURSE] [ALONE_FROM <bytes> <batch size>] [DEPS <targets...>])
# One static library from the .cpp and .h files of the calling folder (with
# RECURSE also of its subfolders). A folder without sources yet becomes an
# interface library. ALONE_FROM as for mv_use_unity.
function(mv_add_library target)
  cmake_parse_arguments(A "RECURSE" "" "DEPS;ALONE_FROM" ${ARGN})
  if(A_RECURSE)
    set(glob GLOB_RECURSE)
  else()
    set(glob GLOB)
  endif()
  file(${glob} srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(${glob} hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(srcs)
    add_library(${target} STATIC ${srcs} ${hdrs})
    target_link_libraries(${target} PUBLIC mv_qt ${A_DEPS})
    mv_use_pch(${target})
    if(A_ALONE_FROM)
      mv_use_unity(${target} ALONE_FROM ${A_ALONE_FROM})
    else()
      mv_use_unity(${target})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE mv_qt ${A_DEPS})
  endif()
endfunction()

# mv_add_test(<name> [DEPS <targets...>] [SEPARATE <suffix> <gtest filter>])
# One GoogleTest executable from the .cpp files of the calling folder, run by
# ctest with the offscreen platform and a private HOME and XDG folders.
# SEPARATE runs the tests that match the filter as a ctest entry of their own
# (<name>_<suffix>), so that their skips do not hide the others' results.
# An entry whose tests were partly skipped and never failed is reported as
# skipped: the test main prints the marker below only in that case.
# XSERVER runs the tests that match its filter on a real X server with a
# window manager (scripts/xserver-run, a 1600 x 1000 screen) instead of
# offscreen; the tests of the XSERVER_SMALL filter run in entries of their
# own, once on that screen, once on a 1024 x 768 and once on an 800 x 600
# screen; XSERVER_SMALLEST_LEAVE_OUT ("-<filter>") names those of them left
# out on the smallest screen.
function(mv_add_test name)
  cmake_parse_arguments(A "" "XSERVER;XSERVER_SMALL;XSERVER_SMALLEST_LEAVE_OUT" "DEPS;SEPARATE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE mv_testmain ${A_DEPS})
  mv_use_test_build(${name})
  mv_use_unity(${name} BATCH ${MV_TEST_UNITY_BATCH_SIZE})
  set(entries ${name})
  # Tests left out of the main run: the SEPARATE group runs on its own, the
  # XSERVER group under a real X server (xvfb-run) instead of offscreen.
  set(excluded "")
  if(A_SEPARATE)
    list(GET A_SEPARATE 0 suffix)
    list(GET A_SEPARATE 1 filter)
    list(APPEND excluded ${filter})
    add_test(NAME ${name}_${suffix} COMMAND ${name} --gtest_filter=${filter})
    list(APPEND entries ${name}_${suffix})
  endif()
  if(A_XSERVER)
    list(APPEND excluded ${A_XSERVER})
  endif()
  if(excluded)
    list(JOIN excluded ":" excluded_text)
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=-${excluded_text})
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${entries} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MV_TEST_DATA_DIR=${CMAKE_SOURCE_DIR}/tests/data"
    SKIP_REGULAR_EXPRESSION "MV-TESTS-SKIPPED:"
    TIMEOUT 900)
  if(A_XSERVER)
    if(A_XSERVER_SMALL)
      set(screens ${name}_xserver 1600x1000 "${A_XSERVER}-${A_XSERVER_SMALL}"
                  ${name}_xserver_1600x1000 1600x1000 ${A_XSERVER_SMALL}
                  ${name}_xserver_1024x768 1024x768 ${A_XSERVER_SMALL}
                  ${name}_xserver_800x600 800x600 "${A_XSERVER_SMALL}${A_XSERVER_SMALLEST_LEAVE_OUT}")
    else()
      set(screens ${name}_xserver 1600x1000 ${A_XSERVER})
    endif()
    while(screens)
      list(POP_FRONT screens entry size filter)
      add_test(NAME ${entry}
               COMMAND ${CMAKE_SOURCE_DIR}/scripts/xserver-run ${size} $<TARGET_FILE:${name}> --gtest_filter=${filter})
      set_tests_properties(${entry} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;MV_TEST_DATA_DIR=${CMAKE_SOURCE_DIR}/tests/data"
        SKIP_REGULAR_EXPRESSION "MV-TESTS-SKIPPED:"
        TIMEOUT 900)
    endwhile()
  endif()
endfunction()

# mv_add_fuzzer(<name> SOURCE <file> [DEPS <targets...>])
function(mv_add_fuzzer name)
  cmake_parse_arguments(A "" "SOURCE" "DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCE})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  # mv_fuzz builds every fuzz target and only what they link.
  if(NOT TARGET mv_fuzz)
    add_custom_target(mv_fuzz)
  endif()
  add_dependencies(mv_fuzz ${name})
endfunction()
