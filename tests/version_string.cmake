# The program file names its version as an identification string, which `strings` and `what`
# find: exactly one "@(#)Exchange Desk <version>", the version from project().
#   cmake -DPROGRAM=<file> -DVERSION=<version> -P version_string.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${PROGRAM}" found REGEX "@\\(#\\)Exchange Desk")
if(NOT found STREQUAL "@(#)Exchange Desk ${VERSION}")
    message(FATAL_ERROR "${PROGRAM}: expected one \"@(#)Exchange Desk ${VERSION}\", found \"${found}\"")
endif()
message(STATUS "${PROGRAM} names its version: ${found}")
