# Runs tests/support/ExitProbe (PROGRAM, through EMULATOR when given) RUNS
# times with QAVLUX_EXIT_PROBE=MODE, and checks every run: its test passed,
# the run ended as EXPECT says, "failure" (an exit status other than 0, or a
# signal) or "success" (status 0), and its output (stdout and stderr) holds
# REQUIRE and not FORBID, regular expressions, where given.
#
#   cmake -DPROGRAM=... [-DEMULATOR=wine] -DMODE=static-destructor -DEXPECT=failure [-DRUNS=1]
#         [-DREQUIRE=regex] [-DFORBID=regex] -P RunExitProbe.cmake
if(NOT RUNS)
  set(RUNS 1)
endif()
set(ENV{QAVLUX_EXIT_PROBE} "${MODE}")
foreach(run RANGE 1 ${RUNS})
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} --gtest_color=no
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT output MATCHES "\\[  PASSED  \\] 1 test")
    message(FATAL_ERROR "run ${run}: the probe's test did not pass (status ${result}):\n${output}${errors}")
  endif()
  if(EXPECT STREQUAL "failure" AND "${result}" STREQUAL "0")
    message(FATAL_ERROR "run ${run}: the probe failed at exit (${MODE}), yet its run ended with status 0:\n"
                        "${output}${errors}")
  endif()
  if(EXPECT STREQUAL "success" AND NOT "${result}" STREQUAL "0")
    message(FATAL_ERROR "run ${run}: the probe (${MODE}) passed its test but its run ended with status "
                        "${result}:\n${output}${errors}")
  endif()
  if(REQUIRE AND NOT "${output}${errors}" MATCHES "${REQUIRE}")
    message(FATAL_ERROR "run ${run}: no \"${REQUIRE}\" in the output of the probe (${MODE}):\n${output}${errors}")
  endif()
  if(FORBID AND "${output}${errors}" MATCHES "${FORBID}")
    message(FATAL_ERROR "run ${run}: \"${FORBID}\" in the output of the probe (${MODE}):\n${output}${errors}")
  endif()
endforeach()
message(STATUS "${RUNS} run(s) with ${MODE}: each ended as expected (${EXPECT}), the last with status ${result}")
