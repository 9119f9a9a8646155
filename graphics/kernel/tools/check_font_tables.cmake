# Checks that graphics/kernel/font_tables.cpp is what gen_fonts.py makes of
# the glyph sources. Arguments: PYTHON, SRC (the repository root), OUT (a
# scratch file).
execute_process(COMMAND ${PYTHON} ${SRC}/graphics/kernel/tools/gen_fonts.py OUTPUT_FILE ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gen_fonts.py failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${SRC}/graphics/kernel/font_tables.cpp
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "graphics/kernel/font_tables.cpp differs from what gen_fonts.py makes of the glyph sources")
endif()
