# Test of the layout tool (cmake -DTOOL=layout_menus -DDIR=folder -P ...):
# a description without positions is named by --check; laid out, its labels
# stand in column 1 and its inputs right of the longest label, the fields of
# two exclusive application states share a line, the FinalButtons get a row
# below, nothing outside the dialog nor a comment in it changes; --check
# then passes, a second run changes nothing, and a position changed by hand
# is named.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(menu ${DIR}/test.mnu)
file(WRITE ${menu} [=[
T:
% layout-exclusive: "Shell" "Solid"
MenuBar "# " {
  PullDownMenu "Run" {
    RefCopy DialogBox Fat
  }
}
Fat: {
  DialogBox "Fatigue Check" ActTxt "+Fat" {
    % Kept where it is.
    Text "Run Name" Ident "Nam" Default "RUN1"
    Real "Design Life" Ident "Life" Bounds <0:200] Default "20"
    Real "Thickness" Ident "Thk" IfAppState "Shell"
    Real "Volume" Ident "Vol" IfAppState "Solid"
    RadioBox "Check" Ident "Chk" {
      RadioButton "Elements"
      RadioButton "Hotspots" { Integer "Count" Ident "Cnt" }
    }
    OptionMenu "Mode" Ident "Mod" {
      OptionButton "Plain"
      OptionButton "Detailed" {
        AttDialogBox {
          Integer "Depth" Ident "Dep"
          FinalButtons Action ("Done")
        }
      }
    }
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
  }
}
]=])

function(run expect_status out)
  execute_process(COMMAND ${TOOL} ${ARGN} ${menu} RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL expect_status)
    message(FATAL_ERROR "layout_menus ${ARGN}: status ${rc}, not ${expect_status}\n${text}${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(expect_in haystack needle what)
  string(FIND "${haystack}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: \"${needle}\" not found in\n${haystack}")
  endif()
endfunction()

run(1 said --check)
expect_in("${said}" "dialog \"Fatigue Check\" lacks positions" "check before the layout")

run(0 said)
file(READ ${menu} laid)
foreach(line
    "Text \"Run Name\" Ident \"Nam\" Default \"RUN1\" PosLab (1, 1) PosInp (14, 1)"
    "Real \"Design Life\" Ident \"Life\" Bounds <0:200] Default \"20\" PosLab (1, 2.1) PosInp (14, 2.1)"
    "Real \"Thickness\" Ident \"Thk\" IfAppState \"Shell\" PosLab (1, 3.2) PosInp (14, 3.2)"
    "Real \"Volume\" Ident \"Vol\" IfAppState \"Solid\" PosLab (1, 3.2) PosInp (14, 3.2)"
    "RadioBox \"Check\" Ident \"Chk\" PosLab (1, 4.3) PosInp (14, 4.3) {"
    "Integer \"Count\" Ident \"Cnt\" PosLab (27, 4.3) PosInp (34, 4.3) }"
    "    % Kept where it is.\n"
    "    RefCopy DialogBox Fat\n")
  expect_in("${laid}" "${line}" "laid out")
endforeach()
# The dialog's FinalButtons in a row below everything, those of its attached
# dialog in a row below that.
string(REGEX MATCH "FinalButtons Action \\(\"OK\", \"Cancel\"\\) CbkAcc CBKMsgOK PosInp \\(1, ([0-9.]+)\\)" final "${laid}")
set(own ${CMAKE_MATCH_1})
string(REGEX MATCH "FinalButtons Action \\(\"Done\"\\) PosInp \\(1, ([0-9.]+)\\)" final "${laid}")
set(attached ${CMAKE_MATCH_1})
string(REGEX MATCH "Integer \"Depth\" Ident \"Dep\" PosLab \\([0-9.]+, ([0-9.]+)\\)" depth "${laid}")
if(NOT own OR NOT attached OR NOT CMAKE_MATCH_1 OR NOT CMAKE_MATCH_1 LESS own OR NOT own LESS attached)
  message(FATAL_ERROR "FinalButtons not in rows below the rest (${CMAKE_MATCH_1} ${own} ${attached}):\n${laid}")
endif()

run(0 said --check)
run(0 said)
file(READ ${menu} again)
if(NOT again STREQUAL laid)
  message(FATAL_ERROR "a second run changed the description:\n${again}")
endif()

string(REPLACE "PosLab (1, 1) PosInp (14, 1)" "PosLab (1, 1) PosInp (20, 1)" moved "${laid}")
file(WRITE ${menu} "${moved}")
run(1 said --check)
expect_in("${said}" "dialog \"Fatigue Check\" has other positions than the layout tool writes" "check of a moved field")
