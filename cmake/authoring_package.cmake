# The authoring package, zoqdox-authoring: zoqdox-make, zoqdox-image and
# zoqdox-pack with their manual pages, and the three prebuilt readers
# (stripped) with what zoqdox-make takes beside them, in
# /usr/lib/zoqdox/readers. It needs the three builds (native, Windows, web),
# so it is made from their folders, after them:
#   cmake -DSOURCE=DIR -DNATIVE=BUILD -DWINDOWS_READERS=DIR -DWEB_READERS=DIR
#         -DVERSION=V -DMAINTAINER=CONTACT -DOUT=DIR -P authoring_package.cmake
set(package zoqdox-authoring)
foreach(needed
        "${NATIVE}/zoqdox-make" "${NATIVE}/zoqdox-image" "${NATIVE}/zoqdox-pack"
        "${NATIVE}/readers/zoqdox-linux-x86_64" "${NATIVE}/readers/zoqdox-linux-x86_64.depends"
        "${WINDOWS_READERS}/zoqdox-windows-x86_64.exe" "${WEB_READERS}/zoqdox-web.wasm")
    if(NOT EXISTS "${needed}")
        message(FATAL_ERROR "${needed}: missing; the authoring package needs the native, Windows and web builds")
    endif()
endforeach()
find_program(STRIP strip REQUIRED)
find_program(GZIP gzip REQUIRED)
find_program(DPKG_DEB dpkg-deb REQUIRED)
find_program(SHLIBDEPS dpkg-shlibdeps REQUIRED)

set(stage "${OUT}/stage")
file(REMOVE_RECURSE "${stage}")
set(bin "${stage}/usr/bin")
set(readers "${stage}/usr/lib/zoqdox/readers")
set(doc "${stage}/usr/share/doc/${package}")
file(MAKE_DIRECTORY "${bin}" "${readers}" "${doc}" "${stage}/usr/share/man/man1" "${stage}/usr/share/man/man5"
    "${stage}/DEBIAN")

function(stripped from to)
    execute_process(COMMAND "${STRIP}" --remove-section=.comment --remove-section=.note -o "${to}" "${from}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${from}: could not be stripped")
    endif()
    file(CHMOD "${to}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE)
endfunction()
# Compressed as Debian's tools compress: best, without the name and time.
function(compressed from to)
    execute_process(COMMAND "${GZIP}" -9n -c "${from}" OUTPUT_FILE "${to}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${from}: could not be compressed")
    endif()
endfunction()

foreach(tool zoqdox-make zoqdox-image zoqdox-pack)
    stripped("${NATIVE}/${tool}" "${bin}/${tool}")
    compressed("${SOURCE}/man/${tool}.1" "${stage}/usr/share/man/man1/${tool}.1.gz")
endforeach()
compressed("${SOURCE}/man/zoqdox-screen.5" "${stage}/usr/share/man/man5/zoqdox-screen.5.gz")
# The readers are zoqdox-make's data: none is run from here, so none is executable.
stripped("${NATIVE}/readers/zoqdox-linux-x86_64" "${readers}/zoqdox-linux-x86_64")
file(CHMOD "${readers}/zoqdox-linux-x86_64" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY "${NATIVE}/readers/menu.pck" "${NATIVE}/readers/closing.pck" "${NATIVE}/readers/zoqdox.1.in"
        "${NATIVE}/readers/zoqdox-linux-x86_64.depends" "${WINDOWS_READERS}/zoqdox-windows-x86_64.exe"
        "${WEB_READERS}/zoqdox-web.js" "${WEB_READERS}/zoqdox-web.wasm" "${WEB_READERS}/zoqdox-web-loader.js"
        "${WEB_READERS}/zoqdox-web.css" "${WEB_READERS}/zoqdox-web.html.in"
        "${WEB_READERS}/zoqdox-web-font.bin"
    DESTINATION "${readers}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

string(TIMESTAMP year "%Y" UTC)
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(REGEX REPLACE " <.*" "" holder "${MAINTAINER}")
file(WRITE "${doc}/copyright" "ZOQ-DoX authoring tools ${VERSION}: zoqdox-make, zoqdox-image, zoqdox-pack
and the prebuilt readers they make an author's readers from.

Copyright ${year} ${holder}.
")
file(WRITE "${OUT}/changelog" "${package} (${VERSION}) unstable; urgency=medium

  * ZOQ-DoX authoring tools ${VERSION}.

 -- ${MAINTAINER}  ${date}
")
compressed("${OUT}/changelog" "${doc}/changelog.gz")
file(REMOVE "${OUT}/changelog")

# The libraries the tools link, as Debian names them.
file(MAKE_DIRECTORY "${OUT}/shlibdeps/debian")
file(WRITE "${OUT}/shlibdeps/debian/control" "Source: ${package}\n\nPackage: ${package}\nArchitecture: any\n")
execute_process(COMMAND "${SHLIBDEPS}" -O -e "${bin}/zoqdox-make" -e "${bin}/zoqdox-image" -e "${bin}/zoqdox-pack"
    WORKING_DIRECTORY "${OUT}/shlibdeps" OUTPUT_VARIABLE found ERROR_QUIET RESULT_VARIABLE result)
file(REMOVE_RECURSE "${OUT}/shlibdeps")
if(NOT result EQUAL 0 OR NOT found MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of the tools (${result})")
endif()
set(depends "${CMAKE_MATCH_1}")

file(GLOB_RECURSE files RELATIVE "${stage}" "${stage}/usr/*")
list(SORT files)
set(sums "")
set(kib 0)
foreach(file IN LISTS files)
    file(MD5 "${stage}/${file}" sum)
    string(APPEND sums "${sum}  ${file}\n")
    file(SIZE "${stage}/${file}" size)
    math(EXPR kib "${kib} + (${size} + 1023) / 1024")
endforeach()
file(WRITE "${stage}/DEBIAN/md5sums" "${sums}")
file(WRITE "${stage}/DEBIAN/control" "Package: ${package}
Version: ${VERSION}
Architecture: amd64
Maintainer: ${MAINTAINER}
Installed-Size: ${kib}
Depends: ${depends}
Section: text
Priority: optional
Description: make full-screen text-mode readers of a manual, with no compiler
 zoqdox-make takes a manual (UTF-8 text), a menu and a closing picture
 (ANSI art, BIN, XBin or the screen format) and the reader's identity, and
 makes in one command the Linux reader, the Windows console program, the web
 site and a Debian package of the reader, by putting them into the prebuilt
 readers this package holds. zoqdox-image and zoqdox-pack check and convert
 the manual and the pictures.
")
file(CHMOD "${stage}/DEBIAN/control" "${stage}/DEBIAN/md5sums"
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(deb "${OUT}/${package}_${VERSION}_amd64.deb")
execute_process(COMMAND "${DPKG_DEB}" --root-owner-group -Zxz --build "${stage}" "${deb}"
    OUTPUT_QUIET RESULT_VARIABLE result)
file(REMOVE_RECURSE "${stage}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${deb}: dpkg-deb failed (${result})")
endif()
message(STATUS "${deb}")
