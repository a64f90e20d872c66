# Runs the site's link (the command after "--") with the environment
# Emscripten's JavaScript passes need, and on failure removes what the link
# and the page step had put in the site (page, loader, style, script,
# program, and their compressed copies), so a failed build leaves no page
# that would load an older or half-written program.
#   cmake -DNODE_PATH=DIR -DSITE=DIR -DPROGRAM=NAME -P link.cmake -- COMMAND...
set(command "")
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
    if(after_dashes)
        # A semicolon in an argument is its own, not a list separator.
        string(REPLACE ";" "\\;" argument "${CMAKE_ARGV${i}}")
        list(APPEND command "${argument}")
    elseif(CMAKE_ARGV${i} STREQUAL "--")
        set(after_dashes TRUE)
    endif()
endforeach()
if(NODE_PATH)
    if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
        set(ENV{NODE_PATH} "${NODE_PATH}:$ENV{NODE_PATH}")
    else()
        set(ENV{NODE_PATH} "${NODE_PATH}")
    endif()
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    foreach(name index.html ${PROGRAM}-loader.js ${PROGRAM}.css ${PROGRAM}.js ${PROGRAM}.wasm)
        file(REMOVE "${SITE}/${name}" "${SITE}/${name}.gz" "${SITE}/${name}.br")
    endforeach()
    message(FATAL_ERROR "the link failed (${result}); ${SITE} holds no page until a build succeeds")
endif()
