# Files the configure step writes from text it made: written only when the
# text changed, so that what is built from them is not built again at every
# configure.
#   zoqdox_write_if_changed(PATH TEXT)
function(zoqdox_write_if_changed path text)
    set(written "")
    if(EXISTS "${path}")
        file(READ "${path}" written)
    endif()
    if(NOT written STREQUAL text)
        file(WRITE "${path}" "${text}")
    endif()
endfunction()
