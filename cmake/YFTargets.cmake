# yf_library(NAME SOURCES ... LINKS ...): a static library of the project.
# Headers are included as "folder/file.h" relative to src/.
function(yf_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC yf_options ${ARG_LINKS})
endfunction()

# yf_test_suite(NAME [THREADED] SOURCES ... LINKS ...): a GoogleTest executable whose tests CTest
# runs one by one (YF_WHOLE_SUITES: whole, shuffled), with the project's sanitizer suppressions and
# test environment. THREADED marks
# a suite whose code starts threads: the ThreadSanitizer build (YF_TSAN) builds and runs only those.
# A test that runs past 120 s fails, so a hang cannot stall the run. SERIAL runs the suite's tests
# alone, with no other test beside them (tests that measure the machine's own clock). SHARDS N
# splits a whole-suite run into N processes.
set(YF_TEST_ENV
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp"
  "SDL_VIDEODRIVER=offscreen"
  "ALSOFT_DRIVERS=null"
  # Mesa's software rasteriser draws on the calling thread: its worker threads, still alive when a
  # GL test exits, can crash LeakSanitizer's thread tracer at the leak check. Its shader cache
  # writes newly compiled programs from a thread of its own, with the same effect.
  "LP_NUM_THREADS=0"
  "MESA_SHADER_CACHE_DISABLE=true"
  "YF_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
  "YF_BINARY_DIR=${PROJECT_BINARY_DIR}")
function(yf_test_suite name)
  cmake_parse_arguments(ARG "THREADED;SERIAL" "TIMEOUT;SHARDS" "SOURCES;LINKS" ${ARGN})
  # Seconds a test may run; a suite of long end-to-end runs asks for more.
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE yf_options yf_testsupport GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LINKS})
  if(YF_UNITY_TESTS)
    # Most of a test file's compile time is the GoogleTest and GoogleMock headers: eight files
    # share one compile. A file's own helpers live in an anonymous namespace, which GCC flags as
    # soon as a type from one file meets a type from another in one unit.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  # The environment goes in through `env` as launcher: gtest_discover_tests splits a list-valued
  # ENVIRONMENT property into separate properties, so only its first variable would arrive.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR env ${YF_TEST_ENV})
  if(YF_TSAN AND NOT ARG_THREADED)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    return()
  endif()
  if(YF_WHOLE_SUITES AND NOT name IN_LIST YF_PER_TEST_SUITES)
    # One process runs every test of the suite in a shuffled order: a test that only passes
    # after (or before) another one fails here. The longest suites start first. A suite of SHARDS
    # parts runs as that many processes, each every SHARDS-th test of it, whole and shuffled, so
    # that a long suite spreads over the processors.
    if(NOT ARG_SHARDS)
      set(ARG_SHARDS 1)
    endif()
    foreach(shard RANGE 1 ${ARG_SHARDS})
      set(test ${name})
      set(shard_env "")
      if(ARG_SHARDS GREATER 1)
        set(test ${name}_${shard}of${ARG_SHARDS})
        math(EXPR index "${shard} - 1")
        set(shard_env GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${index})
      endif()
      add_test(NAME ${test}
               COMMAND env ${YF_TEST_ENV} ${shard_env} $<TARGET_FILE:${name}>
                       --gtest_shuffle --gtest_random_seed=${YF_SHUFFLE_SEED})
      set_tests_properties(${test} PROPERTIES TIMEOUT ${YF_WHOLE_SUITE_TIMEOUT} COST ${ARG_TIMEOUT}
                                              RUN_SERIAL ${ARG_SERIAL})
    endforeach()
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} RUN_SERIAL ${ARG_SERIAL})
endfunction()
