# Fails when the program named by PROGRAM loads a Qt Widgets library, directly or through another
# library. Run by CTest: cmake -DPROGRAM=<file> -P LinksNoQtWidgets.cmake
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "No program to check at '${PROGRAM}'")
endif()
execute_process(COMMAND ldd "${PROGRAM}" RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed (${_rc}): ${_err}")
endif()
# ldd lists the whole chain of shared libraries, so a widget library brought in by another one
# shows as well.
string(REGEX MATCHALL "[^\n]*libQt[0-9]*Widgets[^\n]*" _widgets "${_out}")
if(_widgets)
  string(REPLACE ";" "\n" _widgets "${_widgets}")
  message(FATAL_ERROR "${PROGRAM} loads Qt Widgets:\n${_widgets}")
endif()
message(STATUS "${PROGRAM} loads no Qt Widgets library")
