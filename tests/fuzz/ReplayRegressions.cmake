# Runs a fuzzer once over every regression input and fails when any of them fails again.
file(GLOB regressions "${REGRESSIONS}/*")
if(NOT regressions)
    return()
endif()

execute_process(COMMAND "${FUZZER}" ${regressions} RESULT_VARIABLE replayResult)
if(NOT replayResult EQUAL 0)
    message(FATAL_ERROR "a regression input fails again")
endif()
