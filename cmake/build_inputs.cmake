# The files the reader is built from, the size of its document image and
# the packer's options for its pictures, checked at configure time: a fault stops the configuration with
# an error that names the setting, rather than a build step that cannot
# find its input.

set(ZOQDOX_CODEPAGE "437" CACHE STRING
    "The DOS code page of the manual, the pictures and the identity: 437, 737, 775, 850, 852, 855, 857, 860, 861, 863, 865 or 866")
set(zoqdox_code_pages 437 737 775 850 852 855 857 860 861 863 865 866)
if(NOT ZOQDOX_CODEPAGE IN_LIST zoqdox_code_pages)
    list(JOIN zoqdox_code_pages ", " known)
    message(SEND_ERROR "ZOQDOX_CODEPAGE: error: \"${ZOQDOX_CODEPAGE}\" is not a code page the reader carries: "
        "use one of ${known} (-DZOQDOX_CODEPAGE=850 for Western Europe, 852 Central Europe, 866 Russian, "
        "737 Greek, 857 Turkish)")
endif()

set(ZOQDOX_MENU_ART_OPTIONS "" CACHE STRING
    "Options for the packer on the menu picture: --crop X,Y, --ice blink|dim, --width N, --menu-labels[=FIRST|SECOND]")
set(ZOQDOX_CLOSING_ART_OPTIONS "" CACHE STRING
    "Options for the packer on the closing picture: --crop X,Y, --ice blink|dim, --width N")

function(zoqdox_require_file setting what)
    set(path "${${setting}}")
    if(path STREQUAL "")
        message(SEND_ERROR "${setting}: error: no file given for ${what}")
        return()
    elseif(IS_DIRECTORY "${path}")
        message(SEND_ERROR "${setting}: error: \"${path}\" is a directory, not ${what}")
        return()
    elseif(NOT EXISTS "${path}")
        message(SEND_ERROR "${setting}: error: \"${path}\" does not exist (${what})")
        return()
    endif()
endfunction()
zoqdox_require_file(ZOQDOX_MANUAL "the manual")
zoqdox_require_file(ZOQDOX_MENU_ART "the menu picture")
zoqdox_require_file(ZOQDOX_CLOSING_ART "the closing picture")

# The document image's size: the format's default (kDocumentImageSize, in
# the header the reader and the tools share) unless the author needs more
# room. The image tool is told it on every build; the reader reads any size.
file(STRINGS "${PROJECT_SOURCE_DIR}/document/image_format.h" default_image_bytes
    REGEX "^constexpr int kDocumentImageSize = [0-9]+;")
string(REGEX MATCH "= ([0-9]+)" default_image_bytes "${default_image_bytes}")
set(default_image_bytes "${CMAKE_MATCH_1}")
set(ZOQDOX_IMAGE_BYTES "${default_image_bytes}" CACHE STRING
    "The document image's size in bytes: room for the manual's lines and its line table")
# The range the image tool takes, from the format's limits: room for one
# empty line, up to 32 767 lines of 80 characters.
file(STRINGS "${PROJECT_SOURCE_DIR}/document/image_format.h" limits
    REGEX "^constexpr (int|size_t) kImage(FirstLine|EntrySize|MaxLines|MaxLineLength) = [0-9]+;")
foreach(line IN LISTS limits)
    string(REGEX MATCH "(kImage[A-Za-z]+) = ([0-9]+)" ignored "${line}")
    set(${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
math(EXPR min_image_bytes "${kImageFirstLine} + 1 + ${kImageEntrySize}")
math(EXPR max_image_bytes "${kImageFirstLine} + ${kImageMaxLines} * (${kImageMaxLineLength} + 1 + ${kImageEntrySize})")
if(NOT ZOQDOX_IMAGE_BYTES MATCHES "^[1-9][0-9]*$")
    message(SEND_ERROR "ZOQDOX_IMAGE_BYTES: error: \"${ZOQDOX_IMAGE_BYTES}\" is not a number of bytes "
        "(the default is ${default_image_bytes})")
elseif(ZOQDOX_IMAGE_BYTES LESS min_image_bytes OR ZOQDOX_IMAGE_BYTES GREATER max_image_bytes)
    message(SEND_ERROR "ZOQDOX_IMAGE_BYTES: error: ${ZOQDOX_IMAGE_BYTES} bytes is outside the sizes an image "
        "may have, ${min_image_bytes} (one empty line) to ${max_image_bytes} (32 767 lines of 80 characters); "
        "the default is ${default_image_bytes}")
endif()

# The options, split as a shell splits them, into out. Only the options
# that change how a picture is read are taken: the others choose what the
# packer writes, which the build decides.
function(zoqdox_art_options setting out)
    separate_arguments(words UNIX_COMMAND "${${setting}}")
    set(options "")
    list(LENGTH words count)
    set(i 0)
    while(i LESS count)
        list(GET words ${i} word)
        set(value "")
        if(word MATCHES "^(--[a-z-]+)=(.*)$")
            set(name "${CMAKE_MATCH_1}")
            set(value "${CMAKE_MATCH_2}")
            set(has_value TRUE)
        else()
            set(name "${word}")
            set(has_value FALSE)
        endif()
        # The menu's choices drawn into the picture, the reader's labels or these.
        if(name STREQUAL "--menu-labels" AND setting STREQUAL "ZOQDOX_MENU_ART_OPTIONS")
            list(APPEND options "${word}")
            math(EXPR i "${i} + 1")
            continue()
        endif()
        if(NOT name MATCHES "^--(crop|ice|width)$")
            message(SEND_ERROR "${setting}: error: \"${word}\" is not taken here: the options are "
                "--crop X,Y, --ice blink|dim and --width N")
            return()
        endif()
        if(NOT has_value)
            math(EXPR i "${i} + 1")
            if(i GREATER_EQUAL count)
                message(SEND_ERROR "${setting}: error: ${name} needs a value")
                return()
            endif()
            list(GET words ${i} value)
        endif()
        if((name STREQUAL "--crop" AND NOT value MATCHES "^[0-9]+,[0-9]+$")
           OR (name STREQUAL "--ice" AND NOT value MATCHES "^(blink|dim)$")
           OR (name STREQUAL "--width" AND NOT value MATCHES "^[1-9][0-9]*$"))
            message(SEND_ERROR "${setting}: error: \"${value}\" is not a value of ${name}: the options "
                "are --crop X,Y (numbers from 0), --ice blink|dim and --width N (columns)")
            return()
        endif()
        list(APPEND options "${name}=${value}")
        math(EXPR i "${i} + 1")
    endwhile()
    set(${out} "${options}" PARENT_SCOPE)
endfunction()
zoqdox_art_options(ZOQDOX_MENU_ART_OPTIONS ZOQDOX_MENU_PACK_OPTIONS)
zoqdox_art_options(ZOQDOX_CLOSING_ART_OPTIONS ZOQDOX_CLOSING_PACK_OPTIONS)
