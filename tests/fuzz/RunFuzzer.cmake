# Runs the state fuzzer a fixed number of executions from a fixed seed on a fresh copy of the
# seeds, after replaying every regression input, and prints how many executions it reached. The
# same run on every machine: a test run fails only for a change, never for a lucky draw. Longer
# exploring runs with other seeds are for developers (see README).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/artifacts")
file(GLOB seeds "${SEEDS}/*")
file(COPY ${seeds} DESTINATION "${WORK}/corpus")

file(GLOB regressions "${REGRESSIONS}/*")
if(regressions)
    execute_process(COMMAND "${FUZZER}" ${regressions} RESULT_VARIABLE replayResult)
    if(NOT replayResult EQUAL 0)
        message(FATAL_ERROR "a regression input fails again")
    endif()
endif()

execute_process(
    COMMAND "${FUZZER}" "${WORK}/corpus" -seed=${SEED} -runs=${RUNS} -dict=${DICT} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=4096
            -max_len=65536 -print_final_stats=1 -artifact_prefix=${WORK}/artifacts/
    RESULT_VARIABLE fuzzResult
    ERROR_VARIABLE fuzzLog
    OUTPUT_VARIABLE fuzzOut)

string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" executed "${fuzzLog}")
message(STATUS "state fuzzer: ${executed}")
if(NOT fuzzResult EQUAL 0)
    message("${fuzzLog}")
    message(FATAL_ERROR "the state fuzzer found a failing input; see ${WORK}/artifacts")
endif()
