# Runs the program and then cat on one open file, as `{ program; cat; } < file` does: cat must
# get exactly what the program left unread, and the program must end with status 0.
#   -DPROGRAM=<command>   the program, or a ;-list of a launcher and the program
#   -DINPUT=<file>        the file both read; its expected rest is in the same name with .rest
cmake_minimum_required(VERSION 3.25)

string(REGEX REPLACE "\\.in$" ".rest" rest_file "${INPUT}")
execute_process(
    COMMAND sh -c "\"$@\" >/dev/null && exec cat" sh ${PROGRAM}
    INPUT_FILE "${INPUT}"
    OUTPUT_VARIABLE rest
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "status ${status}: ${errors}")
endif()
file(READ "${rest_file}" expected)
string(HEX "${rest}" rest_bytes)
string(HEX "${expected}" expected_bytes)
if(NOT rest_bytes STREQUAL expected_bytes)
    message(FATAL_ERROR "the next reader got\n[${rest}]\nexpected ${rest_file}:\n[${expected}]")
endif()
