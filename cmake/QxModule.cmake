# Module helpers: one library per module, one GoogleTest executable beside it.

# Debug builds make every module a shared library: each test program then carries only its own
# code and debug information instead of a copy of everything it links, which keeps the build
# folder and the link times small. Optimised builds (the client's release, the benchmarks, the
# fuzz targets) keep static libraries.
if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT QX_FUZZ)
  set(_qx_shared_default ON)
else()
  set(_qx_shared_default OFF)
endif()
option(QX_SHARED_MODULES "Build the modules as shared libraries" ${_qx_shared_default})
if(QX_SHARED_MODULES)
  set(QX_MODULE_TYPE SHARED)
else()
  set(QX_MODULE_TYPE STATIC)
endif()

# Flags for our own code only; third-party headers come in as system includes.
set(QX_WARNINGS -Wall -Wextra -Werror)
# gcc 12 reports false -Wrestrict overlaps in std::string concatenation at -O2 and above.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND QX_WARNINGS -Wno-restrict)
  # Optimised builds of gcc 12 also report variants inside optionals as maybe uninitialised when
  # they are destroyed; the debug builds keep the warning.
  list(APPEND QX_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-maybe-uninitialized>)
endif()

if(QX_SANITIZE AND QX_TSAN)
  message(FATAL_ERROR "QX_SANITIZE and QX_TSAN exclude each other: use one build folder for each")
endif()

function(qx_apply_sanitizers target)
  if(QX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
  if(QX_TSAN)
    # gcc 12 warns that TSan does not model the atomic fences asio uses; the runs stay sound
    # for the code that locks and uses atomics without standalone fences.
    # Line tables are all a report's stacks need: a third of the objects' size and compile time.
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer -g1
                                             $<$<CXX_COMPILER_ID:GNU>:-Wno-tsan>)
    target_link_options(${target} PUBLIC -fsanitize=thread)
  endif()
endfunction()

# Include roots: every module publishes its folder under a root of its own in the build tree
# (<build>/include/<target>/network -> src/network), and nothing else is on the include path, so
# a module reaches only the headers of the modules it links. An include of a module above it does
# not compile. The name under the root is the folder's path without "platform/" or "src/", which
# keeps the includes as written: "network/NetMgr.h", "engine/GameObject.h", "testing/TempDir.h".
#
# qx_publish_headers(<target> <folders...>) adds the folders to the root of <target> and makes
# <target>_headers, an interface target holding that root alone (for targets that build a
# module's sources themselves, like the fuzz targets).
function(qx_publish_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(dir ${ARGN})
    get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "^(platform|src)/" "" name "${name}")
    get_filename_component(parent ${root}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${dir} ${root}/${name} SYMBOLIC)
  endforeach()
  if(NOT TARGET ${target}_headers)
    add_library(${target}_headers INTERFACE)
    target_include_directories(${target}_headers INTERFACE ${root})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_link_libraries(${target} INTERFACE ${target}_headers)
    else()
      target_link_libraries(${target} PUBLIC ${target}_headers)
    endif()
  endif()
endfunction()

# Adds every folder matching the patterns that holds a CMakeLists.txt.
macro(qx_add_module_folders)
  foreach(_pattern ${ARGN})
    file(GLOB _dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${_pattern})
    list(SORT _dirs)
    foreach(_dir ${_dirs})
      if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${_dir} AND EXISTS ${CMAKE_SOURCE_DIR}/${_dir}/CMakeLists.txt
         AND NOT _dir MATCHES "/tests$" AND NOT _dir IN_LIST QX_ADDED_FOLDERS)
        list(APPEND QX_ADDED_FOLDERS ${_dir})
        add_subdirectory(${_dir})
      endif()
    endforeach()
  endforeach()
endmacro()

# qx_add_module(<name> [SOURCES files...] [HEADERS folders...] [NO_HEADERS] [DEPS targets...]
#               [PUBLIC_DEPS targets...])
# Without SOURCES, every .cpp of the folder and its subfolders except tests/ is taken. HEADERS
# (default: the current folder) are published as the module's include root; NO_HEADERS publishes
# none (generated records publish their own output folder).
function(qx_add_module name)
  cmake_parse_arguments(ARG "NO_HEADERS" "" "SOURCES;HEADERS;DEPS;PUBLIC_DEPS" ${ARGN})
  if(NOT ARG_HEADERS)
    set(ARG_HEADERS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT ARG_SOURCES)
    file(GLOB_RECURSE ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER ARG_SOURCES EXCLUDE REGEX "/tests/")
  endif()
  if(NOT ARG_SOURCES)
    # A module whose first sources have not landed yet still resolves as a link dependency.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
  else()
    add_library(${name} ${QX_MODULE_TYPE} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${QX_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
    qx_apply_sanitizers(${name})
  endif()
  if(NOT ARG_NO_HEADERS)
    qx_publish_headers(${name} ${ARG_HEADERS})
  endif()
endfunction()

# qx_add_benchmark(<name> SOURCES files... [DEPS targets...]): bench_<name>, Google Benchmark.
function(qx_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_compile_options(bench_${name} PRIVATE ${QX_WARNINGS})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  # Helpers the benchmark programs share.
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# qx_add_screen_benchmark(<name> SOURCES files... DEPS targets...): a benchmark over a tests'
# screen fixture (bench/FixtureScreen.h), the built content and the tests' feed and dev world; a
# build without tests leaves it out.
function(qx_add_screen_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET qx_testing_feed)
    return()
  endif()
  if(NOT TARGET GTest::gtest)
    find_package(GTest REQUIRED)
  endif()
  qx_add_benchmark(${name} SOURCES ${ARG_SOURCES}
                   DEPS ${ARG_DEPS} qx_app_content qx_testing_feed qx_testing_devserver GTest::gtest)
  target_compile_definitions(bench_${name} PRIVATE
                             QX_CONTENT_SOURCE_DIR="${CMAKE_SOURCE_DIR}/content"
                             QX_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# qx_add_fuzzer(<name> SOURCES files... [DEPS targets...]): fuzz_<name>, libFuzzer (clang only).
function(qx_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_compile_options(fuzz_${name} PRIVATE ${QX_WARNINGS} -fsanitize=fuzzer ${QX_FUZZ_COVERAGE_IGNORE})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  qx_apply_sanitizers(fuzz_${name})
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# scripts/test hands CTest two resources: "cpus", the cores, and "memory", the megabytes the
# machine has free. A test that keeps a processor busy (a test program's case, a compile, a
# headless browser) takes one of the cores and QX_BUSY_MEMORY_MB of memory. A walk or road (the
# client and the dev server as processes) takes no core, since it mostly waits on the game's clock
# (about a twentieth of a processor), but QX_WALK_MEMORY_MB of memory. The figures are what such
# tests hold at their peak under AddressSanitizer, counting each one's share of the libraries they
# map together (a client about 0.95 GB of its own, the dev server 0.12 GB; most test cases under
# 0.5 GB). Memory is what bounds them: a run that promised the walks less than they hold (1.0 GB
# each once, beside the test cases uncounted) ran out of memory on a fresh build folder, and the
# machine then spent its time reading back the libraries it had dropped, every walk twice as slow
# and the longest past their limits. CTest run without the resource file ignores both.
set(QX_WALK_MEMORY_MB 1300)
set(QX_BUSY_MEMORY_MB 500)
set(QX_BUSY_RESOURCES "cpus:1,memory:${QX_BUSY_MEMORY_MB}")

# qx_walk_test_properties([MEMORY_MB <mb>] [BUSY] <tests...>): the memory of walks and roads; BUSY:
# a core as well (a client that computes without waiting on the clock).
function(qx_walk_test_properties)
  cmake_parse_arguments(arg "BUSY" "MEMORY_MB" "" ${ARGN})
  if(NOT arg_MEMORY_MB)
    set(arg_MEMORY_MB ${QX_WALK_MEMORY_MB})
  endif()
  set(resources "memory:${arg_MEMORY_MB}")
  if(arg_BUSY)
    set(resources "cpus:1,${resources}")
  endif()
  set_tests_properties(${arg_UNPARSED_ARGUMENTS} PROPERTIES RESOURCE_GROUPS "${resources}")
endfunction()

# qx_busy_test_properties(<tests...>): tests other than the test programs' cases that keep a
# processor busy.
function(qx_busy_test_properties)
  set_tests_properties(${ARGN} PROPERTIES RESOURCE_GROUPS "${QX_BUSY_RESOURCES}")
endfunction()

option(QX_UNITY_TESTS "Compile the test programs' files in batches (unity builds)" ON)
set(QX_UNITY_BATCH_SIZE 8 CACHE STRING "How many test files one batch of a unity build holds")
# The test files that compile alone: a name of their own (a fixture, a constant, an alias in an
# unnamed namespace) clashes with another file's in the same batch.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/unity_alone.txt)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/unity_alone.txt QX_UNITY_ALONE REGEX "^[^#]")

# qx_add_tests(<name> [SOURCES files...] [DEPS targets...])
# Without SOURCES, every .cpp under tests/ of the current folder is taken. The executable
# links qx_testing_main, which resets every static and singleton before each test. A QX_TSAN
# build makes only the executables named in QX_TSAN_TESTS.
function(qx_add_tests name)
  if(NOT QX_TESTS)
    return()
  endif()
  if(QX_TSAN AND NOT name IN_LIST QX_TSAN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB_RECURSE ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qx_testing_main GTest::gtest GTest::gmock)
  # Test files compile in batches: the sanitized code of what they share (GoogleTest's and the
  # fixtures' templates, the headers' inline functions) is then generated once per batch instead
  # of once per file, half the processor time of the test objects.
  if(QX_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON
                                             UNITY_BUILD_BATCH_SIZE ${QX_UNITY_BATCH_SIZE})
    foreach(source ${ARG_SOURCES})
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
      if(relative IN_LIST QX_UNITY_ALONE)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  qx_apply_sanitizers(${name})
  # The cases are listed right after the link, beside the build's other jobs: listed before the
  # run, one program after the other, they held up CTest's start by 9-25 s. Listing a large test
  # program under a loaded machine can take longer than the default 5 s. A case keeps a processor
  # busy: one of the cores (see qx_walk_test_properties).
  gtest_discover_tests(${name} DISCOVERY_MODE POST_BUILD DISCOVERY_TIMEOUT 120
                       WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                       PROPERTIES ENVIRONMENT "QX_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
                                  RESOURCE_GROUPS "${QX_BUSY_RESOURCES}")
endfunction()

# qx_add_feature(<name> [DEPS targets...] [TEST_DEPS targets...]): a feature of the game
# (src/features/<name>): the library qx_features_<name> over the modules every feature stands on,
# its tests qx_features_<name>_tests beside the dev servers, and its entry
# qx::features::<name>::RegisterAll(), which the registry (qx_features) calls. A feature reaches
# another only through interfaces of a lower module, so no feature links another.
function(qx_add_feature name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^qx_features")
      message(FATAL_ERROR "feature ${name} links ${dep}: features reach each other only through "
                          "interfaces of a lower module")
    endif()
  endforeach()
  qx_add_module(qx_features_${name} DEPS ${ARG_DEPS} qx_battle_presentation qx_shell qx_dispatch
                qx_ui qx_state qx_requests qx_app qx_network qx_protocol)
  qx_add_tests(qx_features_${name}_tests DEPS qx_features_${name} ${ARG_TEST_DEPS} qx_app_content
               qx_testing_feed qx_testing_devserver)
  if(TARGET qx_features_${name}_tests)
    target_compile_definitions(qx_features_${name}_tests
                               PRIVATE QX_CONTENT_SOURCE_DIR="${CMAKE_SOURCE_DIR}/content")
  endif()
  set_property(GLOBAL APPEND PROPERTY QX_FEATURES ${name})
endfunction()

# qx_add_feature_registry(): the library qx_features, whose features::RegisterAllFeatures()
# (features/RegisterFeatures.h) calls every feature's RegisterAll() in name order. Called once,
# after every feature folder was read.
function(qx_add_feature_registry)
  get_property(features GLOBAL PROPERTY QX_FEATURES)
  list(SORT features)
  set(root ${CMAKE_BINARY_DIR}/generated/qx_features)
  set(declarations "")
  set(calls "")
  foreach(name ${features})
    string(APPEND declarations "namespace qx::features::${name} {\nvoid RegisterAll();\n}\n")
    string(APPEND calls "    qx::features::${name}::RegisterAll();\n")
  endforeach()
  file(CONFIGURE OUTPUT ${root}/features/RegisterFeatures.h CONTENT
"#pragma once
// Generated by qx_add_feature_registry(): the entry of every feature of this build.
namespace qx::features {
// Registers every feature's screens, components and services; after the shell's.
void RegisterAllFeatures();
}  // namespace qx::features
" @ONLY)
  file(CONFIGURE OUTPUT ${root}/RegisterFeatures.cpp CONTENT
"// Generated by qx_add_feature_registry().
#include \"features/RegisterFeatures.h\"

@declarations@
void qx::features::RegisterAllFeatures() {
@calls@}
" @ONLY)
  add_library(qx_features ${QX_MODULE_TYPE} ${root}/RegisterFeatures.cpp)
  target_compile_options(qx_features PRIVATE ${QX_WARNINGS})
  target_include_directories(qx_features PUBLIC ${root})
  foreach(name ${features})
    target_link_libraries(qx_features PUBLIC qx_features_${name})
  endforeach()
  qx_apply_sanitizers(qx_features)
endfunction()

# qx_add_feature_walk(<name> <walk file>): the CTest qx_walk_<name>, the real client against the
# dev servers walking the file's prompt lines as the captain (tools/client/tests/feature_walk.sh),
# and, for the walks named in QX_WIDE_WALKS (ALL: every one), qx_walk_<name>_1600x720 on a wide
# screen; what they printed stays in <build>/walks/<name> and <build>/walks/<name>_1600x720.
# SERIAL: the walk runs with no other test beside it. A walk's COST is its seconds of "wait" and
# what the sign-in takes, so that CTest starts the long walks first even in a build folder that
# has no timings of its own yet; COST <seconds> names it instead, for a walk whose time goes to
# what it waits on rather than to "wait" lines (a fight it plays, say). TIMEOUT <seconds>: more
# than the usual 900, a guard against a hang only (the walk's waits are game time and its verdict
# never depends on the machine's speed; the client is stopped a minute before it, so that the
# session shows how far it got). MEMORY_MB <mb>: more than a walk's usual QX_WALK_MEMORY_MB.
# Every walk's frames run unpaced and keep a core busy, but those whose file says "#frames paced"
# (they test what the dev servers do on the real clock).
set(QX_WIDE_WALKS ALL CACHE STRING "The walks that run at 1600x720 as well (ALL: every walk)")
function(qx_add_feature_walk name walk)
  cmake_parse_arguments(arg "SERIAL" "COST;TIMEOUT;MEMORY_MB" "" ${ARGN})
  if(NOT QX_TESTS OR QX_TSAN)
    return()
  endif()
  get_filename_component(walk ${walk} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${walk})
  file(STRINGS ${walk} waits REGEX "^wait [0-9]")
  file(STRINGS ${walk} paced REGEX "^#frames paced")
  set(cost 30)
  foreach(wait ${waits})
    string(REGEX REPLACE "^wait ([0-9]+).*" "\\1" seconds "${wait}")
    math(EXPR cost "${cost} + ${seconds}")
  endforeach()
  if(arg_COST)
    set(cost ${arg_COST})
  endif()
  # Each walk at the usual screen and at a wide phone's, the screen check on every screen.
  set(sizes 1280x720)
  if(QX_WIDE_WALKS STREQUAL "ALL" OR name IN_LIST QX_WIDE_WALKS)
    list(APPEND sizes 1600x720)
  endif()
  foreach(size ${sizes})
    set(run ${name})
    if(NOT size STREQUAL "1280x720")
      set(run ${name}_${size})
    endif()
    set(test qx_walk_${run})
    set(timeout 900)
    if(arg_TIMEOUT)
      set(timeout ${arg_TIMEOUT})
    endif()
    math(EXPR guard "${timeout} - 60")
    add_test(NAME ${test}
             COMMAND bash ${CMAKE_SOURCE_DIR}/tools/client/tests/feature_walk.sh
                     $<TARGET_FILE:qx_client> $<TARGET_FILE:qx_devserver>
                     ${CMAKE_BINARY_DIR}/walks/${run} ${walk} ${size} ${guard})
    set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout} COST ${cost})
    set(busy)
    if(NOT paced)
      set(busy BUSY)
    endif()
    if(arg_MEMORY_MB)
      qx_walk_test_properties(${busy} MEMORY_MB ${arg_MEMORY_MB} ${test})
    else()
      qx_walk_test_properties(${busy} ${test})
    endif()
    if(arg_SERIAL)
      set_tests_properties(${test} PROPERTIES RUN_SERIAL TRUE)
    endif()
  endforeach()
endfunction()
