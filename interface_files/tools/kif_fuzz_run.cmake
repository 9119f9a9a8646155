# Short fuzz run of the toolkit over the seed corpus of the fixture writer,
# a fixed count of inputs from a fixed seed so that every run tries the same:
#   cmake -DFUZZ=<fuzz target> -DSEEDS=<seed writer> -DDIR=<work folder> -P kif_fuzz_run.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/seeds ${DIR}/corpus)
execute_process(COMMAND ${SEEDS} ${DIR}/seeds RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "seed writer failed: ${rc}")
endif()
# The files the target writes (direct-access files of up to one table of
# 128 MiB) go to a memory file system when there is one, so that the run
# does not wait on the disk; one folder per work folder.
set(work ${DIR})
if(IS_DIRECTORY /dev/shm)
  string(MD5 key "${DIR}")
  set(work /dev/shm/vergol_kif_fuzz_${key})
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
endif()
execute_process(
  COMMAND ${FUZZ} ${DIR}/corpus ${DIR}/seeds -seed=1 -runs=6000 -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 -artifact_prefix=${DIR}/
  WORKING_DIRECTORY ${work}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT work STREQUAL DIR)
  file(REMOVE_RECURSE ${work})
endif()
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${err}")
message(STATUS "kif_fuzz: ${runs}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzz run failed (${rc}):\n${err}")
endif()
