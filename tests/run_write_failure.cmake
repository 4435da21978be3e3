# Runs the program on a session whose standard output cannot be written and checks that it ends
# with status 1 and one line on standard error naming the error.
#   -DPROGRAM=<command>  the program, or a ;-list of a launcher and the program
#   -DINPUT=<file>
#   -DOUTPUT=<file>      where standard output goes, or CLOSED for a closed descriptor
#   -DERROR=<text>       the expected description of the error
#   -DLINE_END=CRLF      the program ends its lines with CR LF
cmake_minimum_required(VERSION 3.25)

if(OUTPUT STREQUAL "CLOSED")
    execute_process(COMMAND sh -c "exec \"$@\" >&-" sh ${PROGRAM}
        INPUT_FILE "${INPUT}" ERROR_VARIABLE errors RESULT_VARIABLE status)
else()
    execute_process(COMMAND ${PROGRAM}
        INPUT_FILE "${INPUT}" OUTPUT_FILE "${OUTPUT}" ERROR_VARIABLE errors RESULT_VARIABLE status)
endif()

set(line_end "\n")
if(LINE_END STREQUAL "CRLF")
    set(line_end "\r\n")
endif()

if(NOT status STREQUAL "1")
    message(FATAL_ERROR "exit status ${status}, expected 1")
endif()
if(NOT errors STREQUAL "exchange-desk: write error: ${ERROR}${line_end}")
    message(FATAL_ERROR "standard error was: '${errors}'")
endif()
