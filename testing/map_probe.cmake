# Probe of the map check, run as a test:
# cmake -DTOOL=<map_check> -DDIR=<scratch folder> -P map_probe.cmake
#
# Writes a small tree with a library folder of two sources, one of which
# prints the name of a routine it defines, and a map naming both sources,
# the routine and, in the folder's section, a lone `*` (which names
# nothing). The complete map passes; with the routine's name or a source
# left out, the check fails and names what is missing.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${DIR})
file(WRITE ${DIR}/lib/alpha.cpp
"void MSGPUT(int, const char*);\n"
"void ALPHAR(int n) {\n"
"  if (n < 0) MSGPUT(1, \"ALPHAR: negative count\");\n"
"}\n")
file(WRITE ${DIR}/lib/beta.cpp "int Beta(int n) { return n + 1; }\n")
file(WRITE ${DIR}/folders.txt "lib\n")
set(section "### lib/ (library `lib`)\n\n`alpha.cpp` holds `ALPHAR`; `beta.cpp` the rest.\n")
set(lone "\nA name pattern is written with `*`.\n")

set(failures 0)
function(expect doc rc_expected out_expected)
  file(WRITE ${DIR}/docs/architecture.md "# Architecture\n\n${doc}")
  execute_process(COMMAND ${TOOL} ${DIR} ${DIR}/folders.txt OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL rc_expected OR NOT out MATCHES "${out_expected}")
    message("map_check gave status ${rc} and\n${out}\nexpected status ${rc_expected} and a match of\n${out_expected}")
    set(failures 1 PARENT_SCOPE)
  endif()
endfunction()
expect("${section}${lone}" 0 "^map: 2 library sources and 1 routine names")
string(REPLACE " holds `ALPHAR`" " holds the routine" without_routine "${section}")
expect("${without_routine}${lone}" 1 "MAP: the routine ALPHAR, which a message of lib/alpha.cpp prints, is not in the map")
string(REPLACE "`beta.cpp` the rest" "the rest" without_source "${section}")
expect("${without_source}${lone}" 1 "MAP: lib/beta.cpp is not named in the section lib/")
if(failures)
  message(FATAL_ERROR "the map check missed a fault or reported a sound map")
endif()
message("map check probe: a missing routine name and a missing source found, the sound map passed")
