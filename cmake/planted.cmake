# For the tests that plant a key in the viewer's table: a copy of
# viewer/viewer.cpp with one row more, F3 doing what F1 does, which a reader
# links in place of the system's own (the copy defines every symbol of that
# file, so the archive's member is never taken). A key the system reads must
# reach it on every face with no face changed.
#   zoqdox_planted_viewer(OUT DIR): OUT is DIR/viewer.cpp, written at configure.
function(zoqdox_planted_viewer out dir)
    set(source "${PROJECT_SOURCE_DIR}/viewer/viewer.cpp")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    file(READ "${source}" text)
    set(row "{kKeyF1, always, search_then_redraw},")
    string(FIND "${text}" "${row}" at)
    if(at LESS 0)
        message(FATAL_ERROR "cmake/planted.cmake: viewer/viewer.cpp has no row \"${row}\" to plant beside")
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
