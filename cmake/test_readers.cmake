# Readers the tests build with one thing changed, each linked from the
# system's objects with one file of its own: the copy defines every symbol
# of the file it stands for, so the archive's member is never taken.

# A key planted in the viewer's table: a copy of viewer/viewer.cpp with one
# row more, F3 doing what F1 does. A key the system reads must reach it on
# every face with no face changed.
#   zoqdox_planted_viewer(OUT DIR): OUT is DIR/viewer.cpp, written at configure.
function(zoqdox_planted_viewer out dir)
    set(source "${PROJECT_SOURCE_DIR}/viewer/viewer.cpp")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    file(READ "${source}" text)
    set(row "{kKeyF1, always, search_then_redraw},")
    string(FIND "${text}" "${row}" at)
    if(at LESS 0)
        message(FATAL_ERROR "cmake/test_readers.cmake: viewer/viewer.cpp has no row \"${row}\" to plant beside")
    endif()
    string(REPLACE "${row}" "${row} {kKeyF3, always, search_then_redraw}," text "${text}")
    file(MAKE_DIRECTORY "${dir}")
    file(WRITE "${dir}/viewer.cpp.new" "${text}")
    # Written only when it changed, so that the targets built from it are not
    # rebuilt at every configure.
    file(COPY_FILE "${dir}/viewer.cpp.new" "${dir}/viewer.cpp" ONLY_IF_DIFFERENT)
    file(REMOVE "${dir}/viewer.cpp.new")
    set(${out} "${dir}/viewer.cpp" PARENT_SCOPE)
endfunction()

# An author's own menu: the built-in picture with other labels, which the
# build's menu check takes ("Read the handbook", "Save it as text").
#   zoqdox_author_menu_art(OUT DIR): OUT is DIR/menu.screen, written at configure.
function(zoqdox_author_menu_art out dir)
    set(source "${PROJECT_SOURCE_DIR}/data/menu.screen")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    file(READ "${source}" text)
    foreach(pair "  Use our own viewer  =   Read the handbook  " "   Create ASCII DoX   =    Save it as text   ")
        string(REPLACE "=" ";" pair "${pair}")
        list(GET pair 0 label)
        list(GET pair 1 replacement)
        string(FIND "${text}" "${label}" at)
        if(at LESS 0)
            message(FATAL_ERROR "cmake/test_readers.cmake: data/menu.screen has no label \"${label}\"")
        endif()
        string(REPLACE "${label}" "${replacement}" text "${text}")
    endforeach()
    file(MAKE_DIRECTORY "${dir}")
    file(WRITE "${dir}/menu.screen.new" "${text}")
    file(COPY_FILE "${dir}/menu.screen.new" "${dir}/menu.screen" ONLY_IF_DIFFERENT)
    file(REMOVE "${dir}/menu.screen.new")
    set(${out} "${dir}/menu.screen" PARENT_SCOPE)
endfunction()

# A menu picture with no choices drawn: the example author's with its two
# labels blanked, for the packer's --menu-labels to draw them in.
#   zoqdox_unlabelled_menu_art(OUT DIR): OUT is DIR/menu.screen, written at configure.
function(zoqdox_unlabelled_menu_art out dir)
    set(source "${PROJECT_SOURCE_DIR}/examples/author/menu.screen")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    file(READ "${source}" text)
    foreach(label "  Use our own viewer  " "   Create ASCII DoX   ")
        string(FIND "${text}" "${label}" at)
        if(at LESS 0)
            message(FATAL_ERROR "cmake/test_readers.cmake: examples/author/menu.screen has no label \"${label}\"")
        endif()
        string(REGEX REPLACE "." " " blank "${label}")
        string(REPLACE "${label}" "${blank}" text "${text}")
    endforeach()
    file(MAKE_DIRECTORY "${dir}")
    file(WRITE "${dir}/menu.screen.new" "${text}")
    file(COPY_FILE "${dir}/menu.screen.new" "${dir}/menu.screen" ONLY_IF_DIFFERENT)
    file(REMOVE "${dir}/menu.screen.new")
    set(${out} "${dir}/menu.screen" PARENT_SCOPE)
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
