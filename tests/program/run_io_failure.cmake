# Runs the program with a standard stream that fails and checks that it ends with status 1, one
# line on standard error naming the error, and, where standard output is kept, what it wrote.
#   -DPROGRAM=<command>  the program, or a ;-list of a launcher and the program
#   -DINPUT=<path>       standard input: a file, a directory (which cannot be read), or CLOSED
#   -DOUTPUT=<path>      standard output: a file, CLOSED, or KEPT to expect the first prompt
#                        there and nothing more, as when the input ends at once
#   -DERROR=<text>       the expected message after "exchange-desk: "
#   -DLINE_END=CRLF      the program ends its lines with CR LF
#   -DFILE_SIZE_LIMIT=N  run it under ulimit -f N with SIGXFSZ ignored, so that a write past the
#                        limit fails (EFBIG) instead of ending the program
cmake_minimum_required(VERSION 3.25)

set(redirections)
if(INPUT STREQUAL "CLOSED")
    string(APPEND redirections " <&-")
else()
    string(APPEND redirections " <\"${INPUT}\"")
endif()
if(OUTPUT STREQUAL "CLOSED")
    string(APPEND redirections " >&-")
elseif(NOT OUTPUT STREQUAL "KEPT")
    string(APPEND redirections " >\"${OUTPUT}\"")
endif()

# Standard error goes to a file, read back byte for byte: execute_process would take a CR
# before a LF away.
string(RANDOM LENGTH 12 name)
set(error_file "${CMAKE_CURRENT_BINARY_DIR}/io_failure_${name}.err")
set(limit)
if(FILE_SIZE_LIMIT)
    set(limit "ulimit -f ${FILE_SIZE_LIMIT} && trap '' XFSZ && ")
endif()
execute_process(COMMAND sh -c "${limit}exec \"$@\" ${redirections} 2>\"${error_file}\"" sh ${PROGRAM}
    OUTPUT_VARIABLE written RESULT_VARIABLE status)
file(READ "${error_file}" errors HEX)
file(REMOVE "${error_file}")

set(line_end "\n")
if(LINE_END STREQUAL "CRLF")
    set(line_end "\r\n")
endif()
file(WRITE "${error_file}" "exchange-desk: ${ERROR}${line_end}")
file(READ "${error_file}" expected HEX)
file(REMOVE "${error_file}")

if(NOT status STREQUAL "1")
    message(FATAL_ERROR "exit status ${status}, expected 1")
endif()
if(NOT errors STREQUAL expected)
    message(FATAL_ERROR "standard error was, in hexadecimal: ${errors}\nwhere it must be: ${expected}")
endif()
if(OUTPUT STREQUAL "KEPT" AND NOT written STREQUAL "Country? ")
    message(FATAL_ERROR "standard output was: '${written}', expected 'Country? '")
endif()
