# Probe of the state check, run as a test:
# cmake -DTOOL=<state_check> -DNM=<nm> -DARCHIVES=<probe libraries> -DDIR=<scratch folder> -P state_probe.cmake
#
# The probe library (testing/probes/state_probe.cpp) holds a state object, a
# namespace-scope mutable, a table of mutable pointers, a function-local
# cache and a constant table; it is built at each optimisation level, with
# and without sanitizers. With the state object and an entry that matches
# nothing on the allow-list, the check must report exactly the three
# mutables and the stale entry in every build of it.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${DIR})
file(WRITE ${DIR}/allow.txt
"# the probe's state object\n"
"probe testing/probes/state_probe.cpp probe::S()::s\n"
"probe * probe::Gone\n")
set(expected
"probe::(anonymous namespace)::g_counter: writable data not on the allow-list (fold it into its module's state object, or make it a constant)
probe::(anonymous namespace)::kNames: writable data not on the allow-list (fold it into its module's state object, or make it a constant)
probe::Last(int)::last: writable data not on the allow-list (fold it into its module's state object, or make it a constant)
${DIR}/allow.txt:3: probe * probe::Gone matches no writable data: remove the entry
state_check: 4 fault(s)
")
set(failed "")
foreach(archive IN LISTS ARCHIVES)
  execute_process(COMMAND ${TOOL} ${NM} ${DIR}/allow.txt probe=${archive} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  string(REGEX REPLACE "[^\n]*state_probe\\.cpp " "" out "${out}")
  if(NOT rc EQUAL 1 OR NOT out STREQUAL expected)
    message("${archive}: state_check gave status ${rc} and\n${out}")
    list(APPEND failed ${archive})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "expected status 1 and\n${expected}for every build of the probe")
endif()
list(LENGTH ARCHIVES n)
message("state check probe: each mutable found, the state object and the constant passed, in ${n} builds")
