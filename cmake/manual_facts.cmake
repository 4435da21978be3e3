# The facts that the manual page shows and the program and the changelog hold: its table of
# rates, read from src/rate_table.cpp, and its date, the newest CHANGELOG.md entry's. Sets
# MANUAL_RATE_ROWS (the table's tbl rows) and MANUAL_DATE for configure_file.
file(STRINGS "${CMAKE_CURRENT_SOURCE_DIR}/src/rate_table.cpp" rate_rows
     REGEX "^    table\\[[0-9]+\\] = \\{\"[A-Za-z]+\", \"[A-Za-z]+\", [0-9.]+f, [0-9.]+f\\};$")
list(LENGTH rate_rows rate_count)
if(NOT rate_count EQUAL 12)
    message(FATAL_ERROR "src/rate_table.cpp: found ${rate_count} rows of the table, not 12")
endif()
set(MANUAL_RATE_ROWS)
foreach(row IN LISTS rate_rows)
    # table[6] = {"Italy", "Lira", 3140.0f, 2842.0f}; -> Italy<tab>Lira<tab>3140<tab>2842
    string(REGEX REPLACE "^    table\\[[0-9]+\\] = \\{\"([A-Za-z]+)\", \"([A-Za-z]+)\", ([0-9.]+)f, ([0-9.]+)f\\};$"
           "\\1\t\\2\t\\3\t\\4" row "${row}")
    string(REGEX REPLACE "\\.0(\t|$)" "\\1" row "${row}")
    string(REGEX REPLACE "\\.0(\t|$)" "\\1" row "${row}")
    string(APPEND MANUAL_RATE_ROWS "${row}\n")
endforeach()
string(STRIP "${MANUAL_RATE_ROWS}" MANUAL_RATE_ROWS)

file(STRINGS "${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md" dated_entry
     REGEX "^## [0-9][0-9.]* - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$" LIMIT_COUNT 1)
string(REGEX REPLACE "^.* - " "" MANUAL_DATE "${dated_entry}")
if(NOT MANUAL_DATE)
    message(FATAL_ERROR "CHANGELOG.md has no '## VERSION - DATE' entry to date the manual")
endif()
