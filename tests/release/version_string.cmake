# The program file names its version as an identification string, which `strings` and `what`
# find: "@(#)Exchange Desk <version>", the version from project(), and no other (an unoptimised
# build may hold the text twice, the literal beside the array made of it).
#   cmake -DPROGRAM=<file> -DVERSION=<version> -P version_string.cmake
cmake_minimum_required(VERSION 3.25)
# A line of printable bytes may begin with data stored before the text: "@(#)" on is taken.
file(STRINGS "${PROGRAM}" lines REGEX "@\\(#\\)")
set(found)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^.*(@\\(#\\).*)$" "\\1" text "${line}")
    list(APPEND found "${text}")
endforeach()
list(REMOVE_DUPLICATES found)
if(NOT found STREQUAL "@(#)Exchange Desk ${VERSION}")
    message(FATAL_ERROR "${PROGRAM}: expected \"@(#)Exchange Desk ${VERSION}\", found \"${found}\"")
endif()
message(STATUS "${PROGRAM} names its version: ${found}")
