# Formatting check, run as a test:
# cmake -DCLANG_FORMAT=<clang-format or empty> -DROOT=<source tree> -DDIRS=<folder;...> -P format_check.cmake
#
# Fails when a .cpp or .h file below the folders differs from what
# clang-format makes of it with the tree's .clang-format. Runs only when the
# installed clang-format's major version is the one that .clang-format names
# (other versions format some constructs differently); otherwise it says
# that it skipped.
cmake_minimum_required(VERSION 3.25)

file(STRINGS ${ROOT}/.clang-format pinned REGEX "^#.*clang-format [0-9]+")
string(REGEX MATCH "clang-format ([0-9]+)" _ "${pinned}")
set(wanted ${CMAKE_MATCH_1})
if(NOT wanted)
  message(FATAL_ERROR "format check: .clang-format names no clang-format major version in a comment")
endif()
if(NOT CLANG_FORMAT)
  message("format check skipped: clang-format ${wanted} is not installed")
  return()
endif()
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version_text)
string(REGEX MATCH "version ([0-9]+)" _ "${version_text}")
if(NOT CMAKE_MATCH_1 STREQUAL wanted)
  message("format check skipped: ${CLANG_FORMAT} is version ${CMAKE_MATCH_1}, .clang-format is kept with ${wanted}")
  return()
endif()

set(files)
foreach(dir IN LISTS DIRS)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${ROOT} ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h)
  list(APPEND files ${found})
endforeach()
list(REMOVE_DUPLICATES files)
list(SORT files)
list(LENGTH files count)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${files}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE rc ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message("${out}")
  message(FATAL_ERROR "format check: files differ from clang-format's layout (clang-format -i <file> mends them)")
endif()
message("format check: ${count} files as clang-format ${wanted} lays them out")
