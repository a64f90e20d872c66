# The reader's identity: the names and texts an author ships it under.
#
# Each setting is checked here, at configure time, and a fault stops the
# configuration with an error that names the setting. The texts reach the
# system in the reader's payload (platform/identity.h). Left unset, every text is the one the reader has always had.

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
set(ZOQDOX_LANGUAGE "en" CACHE STRING
    "The language of the manual and the texts, as a BCP 47 tag (en, fr, de-CH, ru, el): the web page's lang, the package")

# Each text may hold any character the build's code page (ZOQDOX_CODEPAGE)
# can show, given as UTF-8:
# zoqdox-identity converts them at build time, refuses a character the
# screen cannot show (naming it and its column) and a text wider than its
# place, and writes the identity blob. What does not depend on the characters is
# checked here.

function(zoqdox_check_export_name value)
    if(value MATCHES "^ *$" OR value STREQUAL "." OR value STREQUAL "..")
        message(SEND_ERROR "ZOQDOX_EXPORT_NAME: error: \"${value}\" is not a file name")
        return()
    endif()
    if(value MATCHES "^[-.]")
        message(SEND_ERROR "ZOQDOX_EXPORT_NAME:1:1: error: the name may not start with \"-\" (a command "
            "would take it for an option) or \".\" (a hidden file)")
        return()
    endif()
    if(value MATCHES "[ .]$")
        message(SEND_ERROR "ZOQDOX_EXPORT_NAME: error: the name may not end in a space or a dot, which "
            "some systems drop from file names")
        return()
    endif()
    # Windows cannot create these: the characters its names may not hold
    # ("/" and "|" are refused with their columns when the blob is written),
    # and the names it keeps for devices, whatever their case or extension.
    string(REGEX MATCH "[<>:\"\\?*]" reserved "${value}")
    if(reserved)
        message(SEND_ERROR "ZOQDOX_EXPORT_NAME: error: `${reserved}` cannot be in a file name on Windows "
            "(nor any of < > : \" \\ / | ? *)")
        return()
    endif()
    string(TOUPPER "${value}" upper)
    string(REGEX REPLACE "\\..*$" "" stem "${upper}")
    string(REGEX REPLACE " +$" "" stem "${stem}")
    if(stem MATCHES "^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]|CONIN\\$|CONOUT\\$)$")
        message(SEND_ERROR "ZOQDOX_EXPORT_NAME: error: \"${value}\" names the device ${stem} on Windows, "
            "with any extension: the export could never be written there")
        return()
    endif()
endfunction()

# The texts travel through the build tool's command lines, the manual page
# and the package's control file: a line end or another control character
# would end or break them, and "$" starts a variable of the build tool
# (Ninja, make), so those are refused here, naming the setting and where. Every other character reaches every output as it is.
string(ASCII 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 127
    zoqdox_controls)
function(zoqdox_check_carried setting)
    set(value "${${setting}}")
    string(REGEX MATCH "[${zoqdox_controls}$]" bad "${value}")
    if(bad STREQUAL "")
        return()
    endif()
    string(FIND "${value}" "${bad}" at)
    string(SUBSTRING "${value}" 0 ${at} before)
    if(bad STREQUAL "$")
        set(what "\"$\" (the build tools read it as the start of a variable)")
    elseif(bad STREQUAL "\n" OR bad STREQUAL "\r")
        set(what "a line end (the text is one line)")
    else()
        set(what "a control character")
    endif()
    message(SEND_ERROR "${setting}: error: ${what} after \"${before}\" cannot be carried; leave it out")
endfunction()
foreach(setting ZOQDOX_TITLE ZOQDOX_FAREWELL ZOQDOX_EXPORT_NAME)
    zoqdox_check_carried(${setting})
endforeach()

# The program names a file, a manual page and a Debian package, so it is
# spelt as Debian spells package names.
if(NOT ZOQDOX_PROGRAM MATCHES "^[a-z0-9][a-z0-9+.-]+$")
    message(SEND_ERROR "ZOQDOX_PROGRAM: error: \"${ZOQDOX_PROGRAM}\" cannot name the program and its "
        "package: use at least two of a-z, 0-9, \"+\", \"-\" and \".\", starting with a letter or digit")
endif()
# The usage line "Usage: PROGRAM [--export FILE | --help | --version]" fits 80 columns.
string(LENGTH "${ZOQDOX_PROGRAM}" length)
if(length GREATER 34)
    message(SEND_ERROR "ZOQDOX_PROGRAM: error: \"${ZOQDOX_PROGRAM}\" has ${length} characters, at most 34 "
        "fit the usage line of --help")
endif()
if(ZOQDOX_TITLE MATCHES "^ *$")
    message(SEND_ERROR "ZOQDOX_TITLE: error: the title is empty")
endif()
zoqdox_check_export_name("${ZOQDOX_EXPORT_NAME}")
# A BCP 47 tag as pages and packages take it: a language of two or three
# letters, then subtags of letters and digits (fr-CA, sr-Latn, de-CH-1996).
if(NOT ZOQDOX_LANGUAGE MATCHES "^[A-Za-z][A-Za-z][A-Za-z]?(-[A-Za-z0-9][A-Za-z0-9]?[A-Za-z0-9]?[A-Za-z0-9]?[A-Za-z0-9]?[A-Za-z0-9]?[A-Za-z0-9]?[A-Za-z0-9]?)*$")
    message(SEND_ERROR "ZOQDOX_LANGUAGE: error: \"${ZOQDOX_LANGUAGE}\" is not a language tag (BCP 47): two or "
        "three letters, then subtags after \"-\", as fr, de-CH or pt-BR")
endif()
if(NOT ZOQDOX_VERSION MATCHES "^[0-9][A-Za-z0-9.+~]*$")
    message(SEND_ERROR "ZOQDOX_VERSION: error: \"${ZOQDOX_VERSION}\" is not a version: it starts with "
        "a digit and holds only letters, digits, \".\", \"+\" and \"~\"")
endif()

# The identity blob of the reader's payload, written by zoqdox-identity (a
# native tool in every build, as the image tool is), its screen texts in the
# build's code page.
add_custom_command(OUTPUT "${GEN}/identity.bin"
    COMMAND zoqdox-identity --codepage=${ZOQDOX_CODEPAGE} "${GEN}/identity.bin" "${ZOQDOX_PROGRAM}" "${ZOQDOX_TITLE}"
        "${ZOQDOX_FAREWELL}" "${ZOQDOX_EXPORT_NAME}" "${ZOQDOX_VERSION}"
    DEPENDS zoqdox-identity "${GEN}/inputs.checked" VERBATIM)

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
