# The build's first step (cmake -P): every check of the manual, the two
# pictures and the identity texts at once, so that one build reports every
# fault, not one a build. Each tool runs in its checking form and says what
# it says; a warning names the setting that mends it. With no fault and no
# warning the step leaves STAMP, and the build goes on; with a warning only
# it goes on without it, so the warning is shown again on every build until
# it is mended; with a fault it stops.
#
# Given with -D: STAMP, CODEPAGE, IMAGE_TOOL, PACK_TOOL, IDENTITY_TOOL,
# SCRATCH (a folder of its own), MANUAL, IMAGE_BYTES, MENU, MENU_OPTIONS,
# MENU_CHECK, CLOSING, CLOSING_OPTIONS (lists), PROGRAM, TITLE, FAREWELL,
# EXPORT_NAME, VERSION, OUTPUTS (what is built from them, removed on a fault).

file(REMOVE "${STAMP}")
string(REPLACE "|" ";" MENU_OPTIONS "${MENU_OPTIONS}")
string(REPLACE "|" ";" CLOSING_OPTIONS "${CLOSING_OPTIONS}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(faults 0)
set(warned FALSE)

# What one check said and how it ended; SETTING names what a warning of it
# is mended in.
function(zoqdox_report setting status said)
    string(STRIP "${said}" said)
    if(NOT said STREQUAL "")
        message("${said}")
    endif()
    if(NOT status EQUAL 0)
        math(EXPR count "${faults} + 1")
        set(faults ${count} PARENT_SCOPE)
    endif()
    if(said MATCHES "warning:")
        set(warned TRUE PARENT_SCOPE)
        if(said MATCHES "--ice" AND setting MATCHES "_ART_OPTIONS$")
            message("${setting}: note: the packer's options for this picture go in ${setting}, as "
                "-D${setting}=\"--ice dim\" or -D${setting}=\"--ice blink\"; this warning is shown on every "
                "build until one is set")
        endif()
    endif()
endfunction()

# Each command written out, not passed through a function: a text may hold
# ";", which a function's arguments would split.
execute_process(COMMAND "${IMAGE_TOOL}" --codepage=${CODEPAGE} --check --image-bytes ${IMAGE_BYTES} "${MANUAL}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
zoqdox_report(ZOQDOX_MANUAL "${status}" "${out}${err}")
execute_process(COMMAND "${PACK_TOOL}" --codepage=${CODEPAGE} --check ${MENU_CHECK} ${MENU_OPTIONS} "${MENU}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
zoqdox_report(ZOQDOX_MENU_ART_OPTIONS "${status}" "${out}${err}")
execute_process(COMMAND "${PACK_TOOL}" --codepage=${CODEPAGE} --check ${CLOSING_OPTIONS} "${CLOSING}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
zoqdox_report(ZOQDOX_CLOSING_ART_OPTIONS "${status}" "${out}${err}")
execute_process(COMMAND "${IDENTITY_TOOL}" --codepage=${CODEPAGE} "${SCRATCH}/identity.bin" "${PROGRAM}" "${TITLE}"
    "${FAREWELL}" "${EXPORT_NAME}" "${VERSION}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
zoqdox_report(ZOQDOX_TITLE "${status}" "${out}${err}")

if(faults GREATER 0)
    # Nothing built from the inputs is left for a later build to take for current.
    string(REPLACE "|" ";" OUTPUTS "${OUTPUTS}")
    file(REMOVE ${OUTPUTS})
    message(FATAL_ERROR "The reader's inputs: ${faults} of the 4 checks (the manual, the menu picture, the "
        "closing picture, the identity) failed; every fault is above.")
endif()
if(NOT warned)
    file(WRITE "${STAMP}" "checked\n")
endif()
