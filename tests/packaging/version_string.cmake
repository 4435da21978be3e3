# The program file names its version as an identification string, which `strings` and `what`
# find: "@(#)Exchange Desk <version>", the version from project(), and no other (an unoptimised
# build may hold the text twice, the literal beside the array made of it).
#   cmake -DPROGRAM=<file> -DVERSION=<version> -P version_string.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${PROGRAM}" found REGEX "@\\(#\\)Exchange Desk")
list(REMOVE_DUPLICATES found)
if(NOT found STREQUAL "@(#)Exchange Desk ${VERSION}")
    message(FATAL_ERROR "${PROGRAM}: expected \"@(#)Exchange Desk ${VERSION}\", found \"${found}\"")
endif()
message(STATUS "${PROGRAM} names its version: ${found}")
