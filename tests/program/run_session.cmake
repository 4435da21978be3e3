# Runs the program on one recorded session and compares what it writes, byte for byte.
#   -DPROGRAM=<command>     the program, or a ;-list of a launcher and the program
#   -DSESSION=<dir/name>    feeds name.in, expects name.out and exit status 0; name.env, when
#                           present, holds VAR=value lines for the program's environment
#   -DWORK_DIR=<dir>        where the output is kept for a look when the comparison fails
#   -DLINE_END=CRLF         the program ends lines with CR LF where name.out has LF
#   -DBASE_LOCALE=<name>    LC_ALL for sessions whose name.env sets none (wine, with no locale
#                           variable, falls back to whatever locale its prefix last saw)
# The locale variables are cleared first, so only name.env sets a decimal separator.
cmake_minimum_required(VERSION 3.25)

set(environment --unset=LC_ALL --unset=LC_NUMERIC --unset=LANG)
if(BASE_LOCALE)
    list(APPEND environment "LC_ALL=${BASE_LOCALE}")
endif()
if(EXISTS "${SESSION}.env")
    file(STRINGS "${SESSION}.env" variables)
    list(APPEND environment ${variables})
endif()

get_filename_component(name "${SESSION}" NAME)
set(actual "${WORK_DIR}/${name}.actual")
set(expected "${WORK_DIR}/${name}.expected")

execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env ${environment} ${PROGRAM}
    INPUT_FILE "${SESSION}.in"
    OUTPUT_FILE "${actual}"
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)

file(READ "${SESSION}.out" text)
if(LINE_END STREQUAL "CRLF")
    string(REPLACE "\n" "\r\n" text "${text}")
endif()
file(WRITE "${expected}" "${text}")

file(READ "${actual}" actualBytes HEX)
file(READ "${expected}" expectedBytes HEX)
if(NOT actualBytes STREQUAL expectedBytes)
    file(READ "${actual}" shown)
    message(FATAL_ERROR "output differs from ${SESSION}.out\n"
                        "expected (${expected}):\n${text}\nactual (${actual}):\n${shown}")
endif()
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "exit status ${status}, expected 0")
endif()
if(NOT errors STREQUAL "")
    message(FATAL_ERROR "unexpected standard error: ${errors}")
endif()
