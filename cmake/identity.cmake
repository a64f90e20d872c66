# The reader's identity: the names and texts an author ships it under.
#
# Each setting is checked here, at configure time, and a fault stops the
# configuration with an error that names the setting. The texts reach the
# system through one generated header, identity.h, so nothing reads them at
# run time. Left unset, every text is the one the reader has always had.

set(ZOQDOX_PROGRAM "zoqdox" CACHE STRING
    "The reader's file name, the name in its own messages, its manual page and its package")
set(ZOQDOX_TITLE "ZOQ-DoX" CACHE STRING
    "The product name: the too-small message, the print job, the terminal's title")
set(ZOQDOX_FAREWELL "|14Thanks for choosing |12Z|15O|09Q|07/|11Quelbrand!" CACHE STRING
    "The line left on the terminal at the end, in colour markup (|NN sets the colour)")
set(ZOQDOX_EXPORT_NAME "ASCII.DOX" CACHE STRING
    "The export's file name, in the current directory")
set(ZOQDOX_VERSION "${PROJECT_VERSION}" CACHE STRING
    "The version the manual page and the package show")

# The room the export box leaves for the name: its completion message
# "All done, NAME Created in current dir." starts at column 3 of the box's
# 46 interior columns (output/export_box.cpp), so it may take columns 3-46,
# 44 cells, of which the message's own words take 34. The fatal line
# "ERROR: Could not create NAME!" has the 80-column screen and room for 55.
set(ZOQDOX_EXPORT_NAME_MAX 10)

# Fails unless value is printable ASCII (32-126), naming the setting and the
# column of the first other byte.
function(zoqdox_require_printable setting value)
    string(LENGTH "${value}" length)
    math(EXPR last "${length} - 1")
    string(ASCII 32 space)
    string(ASCII 126 tilde)
    if(length GREATER 0)
        foreach(i RANGE 0 ${last})
            string(SUBSTRING "${value}" ${i} 1 ch)
            if(ch STRLESS space OR ch STRGREATER tilde)
                math(EXPR column "${i} + 1")
                message(FATAL_ERROR "${setting}:1:${column}: error: only printable ASCII characters "
                    "(32 to 126) may be used here")
            endif()
        endforeach()
    endif()
endfunction()

# Checks the farewell as window_write_markup reads it: "|" and two digits
# set the colour (00-15, 16 black with blink); every other character is
# shown. The shown characters must fit the 80 columns of row 1.
function(zoqdox_check_farewell value)
    zoqdox_require_printable(ZOQDOX_FAREWELL "${value}")
    string(LENGTH "${value}" length)
    set(i 0)
    set(visible 0)
    while(i LESS length)
        string(SUBSTRING "${value}" ${i} 1 ch)
        math(EXPR column "${i} + 1")
        if(ch STREQUAL "|")
            string(SUBSTRING "${value}" ${i} 3 code)
            if(NOT code MATCHES "^\\|[0-9][0-9]$")
                message(FATAL_ERROR "ZOQDOX_FAREWELL:1:${column}: error: \"|\" must be followed by two "
                    "digits, a colour from 00 to 15 or 16 (black, blinking)")
            endif()
            string(SUBSTRING "${code}" 1 2 number)
            if(number GREATER 16)
                message(FATAL_ERROR "ZOQDOX_FAREWELL:1:${column}: error: colour ${number} does not exist: "
                    "00 to 15 are the text colours, 16 is black, blinking")
            endif()
            math(EXPR i "${i} + 3")
        else()
            math(EXPR visible "${visible} + 1")
            if(visible GREATER 80)
                message(FATAL_ERROR "ZOQDOX_FAREWELL:1:${column}: error: the line is wider than the 80 "
                    "columns of the screen from here on (colour codes take no column)")
            endif()
            math(EXPR i "${i} + 1")
        endif()
    endwhile()
endfunction()

function(zoqdox_check_export_name value)
    if(value STREQUAL "" OR value STREQUAL "." OR value STREQUAL "..")
        message(FATAL_ERROR "ZOQDOX_EXPORT_NAME: error: \"${value}\" is not a file name")
    endif()
    zoqdox_require_printable(ZOQDOX_EXPORT_NAME "${value}")
    foreach(bad "/" "|")
        string(FIND "${value}" "${bad}" at)
        if(at GREATER_EQUAL 0)
            math(EXPR column "${at} + 1")
            if(bad STREQUAL "/")
                set(why "the export is a plain file name in the current directory: no \"/\"")
            else()
                set(why "the export box shows the name as colour markup, where \"|\" starts a colour code")
            endif()
            message(FATAL_ERROR "ZOQDOX_EXPORT_NAME:1:${column}: error: ${why}")
        endif()
    endforeach()
    string(LENGTH "${value}" length)
    if(length GREATER ZOQDOX_EXPORT_NAME_MAX)
        message(FATAL_ERROR "ZOQDOX_EXPORT_NAME: error: \"${value}\" has ${length} characters, at most "
            "${ZOQDOX_EXPORT_NAME_MAX} fit: the export box's message \"All done, NAME Created in current "
            "dir.\" starts at column 3 of the box's 46 columns")
    endif()
endfunction()

# The program names a file, a manual page and a Debian package, so it is
# spelt as Debian spells package names.
if(NOT ZOQDOX_PROGRAM MATCHES "^[a-z0-9][a-z0-9+.-]+$")
    message(FATAL_ERROR "ZOQDOX_PROGRAM: error: \"${ZOQDOX_PROGRAM}\" cannot name the program and its "
        "package: use at least two of a-z, 0-9, \"+\", \"-\" and \".\", starting with a letter or digit")
endif()
if(ZOQDOX_TITLE STREQUAL "")
    message(FATAL_ERROR "ZOQDOX_TITLE: error: the title is empty")
endif()
zoqdox_require_printable(ZOQDOX_TITLE "${ZOQDOX_TITLE}")
zoqdox_check_farewell("${ZOQDOX_FAREWELL}")
zoqdox_check_export_name("${ZOQDOX_EXPORT_NAME}")
if(NOT ZOQDOX_VERSION MATCHES "^[0-9][A-Za-z0-9.+~]*$")
    message(FATAL_ERROR "ZOQDOX_VERSION: error: \"${ZOQDOX_VERSION}\" is not a version: it starts with "
        "a digit and holds only letters, digits, \".\", \"+\" and \"~\"")
endif()

# The texts as C++ string literals: only "\" and the double quote need an
# escape in printable ASCII.
function(zoqdox_literal out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()
zoqdox_literal(ZOQDOX_PROGRAM_LITERAL "${ZOQDOX_PROGRAM}")
zoqdox_literal(ZOQDOX_TITLE_LITERAL "${ZOQDOX_TITLE}")
zoqdox_literal(ZOQDOX_FAREWELL_LITERAL "${ZOQDOX_FAREWELL}")
zoqdox_literal(ZOQDOX_EXPORT_NAME_LITERAL "${ZOQDOX_EXPORT_NAME}")
zoqdox_literal(ZOQDOX_VERSION_LITERAL "${ZOQDOX_VERSION}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/identity.h.in" "${GEN}/identity.h" @ONLY)

# The same names in a manual page: roff reads "\" and "-" as its own, and
# a double quote would end a quoted argument.
function(zoqdox_roff out value)
    string(REPLACE "\\" "\\e" value "${value}")
    string(REPLACE "-" "\\-" value "${value}")
    string(REPLACE "\"" "\\(dq" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
zoqdox_roff(ZOQDOX_PROGRAM_ROFF "${ZOQDOX_PROGRAM}")
zoqdox_roff(ZOQDOX_TITLE_ROFF "${ZOQDOX_TITLE}")
zoqdox_roff(ZOQDOX_EXPORT_NAME_ROFF "${ZOQDOX_EXPORT_NAME}")
string(TOUPPER "${ZOQDOX_PROGRAM_ROFF}" ZOQDOX_PROGRAM_ROFF_UPPER)

# The header the system and the terminal backend include.
add_library(zoqdox_identity INTERFACE)
target_include_directories(zoqdox_identity INTERFACE "${GEN}")
