# The Depends of a package holding PROGRAM, as dpkg-shlibdeps finds them,
# written to OUT on one line. dpkg-shlibdeps wants a source package's
# debian/control: a minimal one in SCRATCH.
#   cmake -DSHLIBDEPS=TOOL -DPROGRAM=FILE -DOUT=FILE -DSCRATCH=DIR -P reader_depends.cmake
file(MAKE_DIRECTORY "${SCRATCH}/debian")
file(WRITE "${SCRATCH}/debian/control" "Source: zoqdox\n\nPackage: zoqdox\nArchitecture: any\n")
execute_process(COMMAND "${SHLIBDEPS}" -O -e "${PROGRAM}" WORKING_DIRECTORY "${SCRATCH}"
    OUTPUT_VARIABLE found ERROR_QUIET RESULT_VARIABLE result)
# Where it cannot tell (dpkg's database not there), the file is empty and
# zoqdox-make's package says so; the reader itself needs none of this.
if(NOT result EQUAL 0 OR NOT found MATCHES "shlibs:Depends=([^\n]+)")
    message(WARNING "${PROGRAM}: dpkg-shlibdeps found no dependencies (${result}); zoqdox-make cannot make "
        "a Debian package of this reader")
    file(WRITE "${OUT}" "")
    return()
endif()
file(WRITE "${OUT}" "${CMAKE_MATCH_1}\n")
