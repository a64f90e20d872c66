# Readers the tests build with one thing changed, each linked from the
# system's objects with one file of its own: the copy defines every symbol
# of the file it stands for, so the archive's member is never taken.

include("${CMAKE_CURRENT_LIST_DIR}/write_if_changed.cmake")

# A copy of a source file (relative to the source tree) as DIR/NAME, each
# text given (FROM TO, in pairs) replaced; a FROM the file lacks stops the
# configure, naming it, so that a change to the file is not missed by the
# test. OUT is the copy's path, written at configure.
#   zoqdox_replaced_copy(OUT SOURCE DIR NAME WHAT FROM TO [FROM TO ...])
function(zoqdox_replaced_copy out source dir name what)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${source}")
    file(READ "${PROJECT_SOURCE_DIR}/${source}" text)
    set(pairs ${ARGN})
    list(LENGTH pairs count)
    math(EXPR last "${count} - 1")
    foreach(at RANGE 0 ${last} 2)
        math(EXPR to_at "${at} + 1")
        list(GET pairs ${at} from)
        list(GET pairs ${to_at} to)
        string(FIND "${text}" "${from}" found)
        if(found LESS 0)
            message(FATAL_ERROR "cmake/test_readers.cmake: ${source} has no ${what} \"${from}\"")
        endif()
        string(REPLACE "${from}" "${to}" text "${text}")
    endforeach()
    file(MAKE_DIRECTORY "${dir}")
    zoqdox_write_if_changed("${dir}/${name}" "${text}")
    set(${out} "${dir}/${name}" PARENT_SCOPE)
endfunction()

# A key planted in the viewer's table: a copy of viewer/viewer.cpp with one
# row more, F3 doing what F1 does. A key the system reads must reach it on
# every face with no face changed.
#   zoqdox_planted_viewer(OUT DIR): OUT is DIR/viewer.cpp, written at configure.
function(zoqdox_planted_viewer out dir)
    set(row "{kKeyF1, always, search_then_redraw},")
    zoqdox_replaced_copy(copy viewer/viewer.cpp "${dir}" viewer.cpp "row to plant beside"
        "${row}" "${row} {kKeyF3, always, search_then_redraw},")
    set(${out} "${copy}" PARENT_SCOPE)
endfunction()

# An author's own menu: the built-in picture with other labels, which the
# build's menu check takes ("Read the handbook", "Save it as text").
#   zoqdox_author_menu_art(OUT DIR): OUT is DIR/menu.screen, written at configure.
function(zoqdox_author_menu_art out dir)
    zoqdox_replaced_copy(copy data/menu.screen "${dir}" menu.screen label
        "  Use our own viewer  " "   Read the handbook  "
        "   Create ASCII DoX   " "    Save it as text   ")
    set(${out} "${copy}" PARENT_SCOPE)
endfunction()

# A menu picture with no choices drawn: the example author's with its two
# labels blanked, for the packer's --menu-labels to draw them in.
#   zoqdox_unlabelled_menu_art(OUT DIR): OUT is DIR/menu.screen, written at configure.
function(zoqdox_unlabelled_menu_art out dir)
    set(first "  Use our own viewer  ")
    set(second "   Create ASCII DoX   ")
    string(REGEX REPLACE "." " " first_blank "${first}")
    string(REGEX REPLACE "." " " second_blank "${second}")
    zoqdox_replaced_copy(copy examples/author/menu.screen "${dir}" menu.screen label
        "${first}" "${first_blank}" "${second}" "${second_blank}")
    set(${out} "${copy}" PARENT_SCOPE)
endfunction()

# A scenario manual's image in its code page (tests/scenarios/manuals), for
# the readers the tests stamp with it: DIR/manual.img and DIR/codepage.txt,
# the code page's blob.
#   zoqdox_scenario_image(MANUAL CODE_PAGE DIR)
function(zoqdox_scenario_image manual code_page dir)
    file(MAKE_DIRECTORY "${dir}")
    file(CONFIGURE OUTPUT "${dir}/codepage.txt" CONTENT "${code_page}")
    set(source "${PROJECT_SOURCE_DIR}/tests/scenarios/manuals/${manual}.txt")
    add_custom_command(OUTPUT "${dir}/manual.img"
        COMMAND zoqdox-image --codepage=${code_page} "${source}" "${dir}/manual.img"
        DEPENDS zoqdox-image "${source}" VERBATIM)
endfunction()
