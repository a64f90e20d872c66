# What an install puts where, in two components, and the Debian package of
# the reader.
#
#   reader     the program (named ZOQDOX_PROGRAM), its manual page, its copyright
#              file and changelog
#   authoring  zoqdox-image and zoqdox-pack with their manual pages and zoqdox-screen(5)
#
# "cmake --install BUILD" installs both; "--component reader" the reader
# alone. "cpack -G DEB" in the build directory makes a package of the reader
# alone, named after the program.

# The package's texts, given by the author.
set(ZOQDOX_DESCRIPTION "" CACHE STRING
    "The package's extended description (empty: a description of the reader and its title)")
set(ZOQDOX_HOMEPAGE "" CACHE STRING "The package's home page (empty: no Homepage field)")
set(ZOQDOX_COPYRIGHT_FILE "" CACHE FILEPATH
    "The package's copyright file, /usr/share/doc/PROGRAM/copyright (empty: one naming the maintainer)")
set(zoqdox_maintainer_form "^[^<>]*[^<> ] <[^<>@ ]+@[^<>@ ]+>$")
if(NOT CPACK_PACKAGE_CONTACT)
    # An address that is plainly none (the .invalid domain): the author gives
    # theirs. The title names the authors where a maintainer's name may hold
    # it, else the program does, so the title never breaks this setting.
    set(CPACK_PACKAGE_CONTACT "${ZOQDOX_TITLE} authors <${ZOQDOX_PROGRAM}@example.invalid>")
    if(NOT CPACK_PACKAGE_CONTACT MATCHES "${zoqdox_maintainer_form}" OR ZOQDOX_TITLE MATCHES "[,\"]")
        set(CPACK_PACKAGE_CONTACT "${ZOQDOX_PROGRAM} authors <${ZOQDOX_PROGRAM}@example.invalid>")
    endif()
endif()
if(NOT CPACK_PACKAGE_CONTACT MATCHES "${zoqdox_maintainer_form}")
    message(SEND_ERROR "CPACK_PACKAGE_CONTACT: error: \"${CPACK_PACKAGE_CONTACT}\" is not a maintainer: "
        "a name, then an address in angle brackets, as \"Name <name@example.org>\"")
endif()
if(NOT ZOQDOX_HOMEPAGE STREQUAL "" AND NOT ZOQDOX_HOMEPAGE MATCHES "^https?://[^ ]+$")
    message(SEND_ERROR "ZOQDOX_HOMEPAGE: error: \"${ZOQDOX_HOMEPAGE}\" is not an http:// or https:// address")
endif()
if(NOT ZOQDOX_COPYRIGHT_FILE STREQUAL "" AND (IS_DIRECTORY "${ZOQDOX_COPYRIGHT_FILE}"
                                              OR NOT EXISTS "${ZOQDOX_COPYRIGHT_FILE}"))
    message(SEND_ERROR "ZOQDOX_COPYRIGHT_FILE: error: \"${ZOQDOX_COPYRIGHT_FILE}\" is not a file")
endif()

# Words of text in lines of at most width columns, into out; a line the
# text breaks itself stays broken, and an empty one stays as a paragraph's end.
function(zoqdox_wrap out text width)
    # A semicolon would split CMake's lists: held as a unit separator meanwhile.
    string(ASCII 31 unit)
    string(REPLACE ";" "${unit}" text "${text}")
    string(REPLACE "\n" ";" paragraphs "${text}")
    set(lines "")
    foreach(paragraph IN LISTS paragraphs)
        string(REGEX REPLACE "[ \t]+" ";" words "${paragraph}")
        set(line "")
        foreach(word IN LISTS words)
            if(word STREQUAL "")
                continue()
            endif()
            string(LENGTH "${line} ${word}" length)
            if(line STREQUAL "")
                set(line "${word}")
            elseif(length GREATER width)
                string(APPEND lines "${line}\n")
                set(line "${word}")
            else()
                string(APPEND line " ${word}")
            endif()
        endforeach()
        string(APPEND lines "${line}\n")
    endforeach()
    string(REGEX REPLACE "\n+$" "" lines "${lines}")
    string(REPLACE "${unit}" ";" lines "${lines}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

set(ZOQDOX_DOC "${GEN}/doc")
file(MAKE_DIRECTORY "${ZOQDOX_DOC}")
find_program(ZOQDOX_GZIP gzip REQUIRED)
# Compressed as Debian's tools compress: best, without the name and time.
function(zoqdox_gzip file)
    execute_process(COMMAND "${ZOQDOX_GZIP}" -9n -c "${file}" OUTPUT_FILE "${file}.gz" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${file}: could not be compressed")
    endif()
endfunction()

# The changelog of a package built from this tree: one entry, this version.
string(TIMESTAMP ZOQDOX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${ZOQDOX_DOC}/changelog" "${ZOQDOX_PROGRAM} (${ZOQDOX_VERSION}) unstable; urgency=medium

  * ${ZOQDOX_TITLE} ${ZOQDOX_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${ZOQDOX_CHANGELOG_DATE}
")
zoqdox_gzip("${ZOQDOX_DOC}/changelog")
if(ZOQDOX_COPYRIGHT_FILE STREQUAL "")
    string(TIMESTAMP year "%Y" UTC)
    string(REGEX REPLACE " <.*" "" holder "${CPACK_PACKAGE_CONTACT}")
    file(WRITE "${ZOQDOX_DOC}/copyright" "${ZOQDOX_TITLE} ${ZOQDOX_VERSION}: the program ${ZOQDOX_PROGRAM}, and the manual
and pictures it carries.

Copyright ${year} ${holder}.

Set ZOQDOX_COPYRIGHT_FILE when the package is built to give the terms under
which it may be copied.
")
else()
    configure_file("${ZOQDOX_COPYRIGHT_FILE}" "${ZOQDOX_DOC}/copyright" COPYONLY)
endif()

# The reader's manual page, named after the program and naming its title,
# version and export file.
set(ZOQDOX_MAN_PAGE "${GEN}/man/${ZOQDOX_PROGRAM}.1")
configure_file("${PROJECT_SOURCE_DIR}/man/zoqdox.1.in" "${ZOQDOX_MAN_PAGE}" @ONLY)
zoqdox_gzip("${ZOQDOX_MAN_PAGE}")

if(TARGET zoqdox_stamped)
    # The package's reader stripped: its payload is a section, which strip keeps.
    set(stripped "${GEN}/stripped/${ZOQDOX_PROGRAM}")
    add_custom_command(OUTPUT "${stripped}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${GEN}/stripped"
        COMMAND "${CMAKE_STRIP}" -o "${stripped}" "${ZOQDOX_READER_FILE}"
        DEPENDS "${ZOQDOX_READER_FILE}" VERBATIM)
    add_custom_target(zoqdox_stripped ALL DEPENDS "${stripped}")
    install(PROGRAMS "${stripped}" DESTINATION bin COMPONENT reader)
    install(FILES "${ZOQDOX_MAN_PAGE}.gz" DESTINATION share/man/man1 COMPONENT reader)
    install(FILES "${ZOQDOX_DOC}/copyright" "${ZOQDOX_DOC}/changelog.gz"
        DESTINATION "share/doc/${ZOQDOX_PROGRAM}" COMPONENT reader)
endif()
install(TARGETS zoqdox-image zoqdox-pack RUNTIME DESTINATION bin COMPONENT authoring)
install(FILES "${PROJECT_SOURCE_DIR}/man/zoqdox-image.1" "${PROJECT_SOURCE_DIR}/man/zoqdox-pack.1"
    DESTINATION share/man/man1 COMPONENT authoring)
install(FILES "${PROJECT_SOURCE_DIR}/man/zoqdox-screen.5" DESTINATION share/man/man5 COMPONENT authoring)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${ZOQDOX_PROGRAM}")
set(CPACK_PACKAGE_VERSION "${ZOQDOX_VERSION}")
# The synopsis may not start with the package's name, which a title can be.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen text-mode reader of ${ZOQDOX_TITLE}")
string(LENGTH "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" length)
if(length GREATER 80)
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen text-mode documentation reader")
endif()
set(description "${ZOQDOX_DESCRIPTION}")
if(description STREQUAL "")
    string(CONCAT description "${ZOQDOX_TITLE} shows the manual it carries on an 80x25 colour text screen in any "
        "terminal, with a menu, a viewer that pages and scrolls by keys and mouse, a search that "
        "highlights what it finds, and printing; it also writes the manual out as ${ZOQDOX_EXPORT_NAME}. "
        "The manual's language: ${ZOQDOX_LANGUAGE}; its DOS code page: ${ZOQDOX_CODEPAGE}.")
endif()
zoqdox_wrap(CPACK_DEBIAN_READER_DESCRIPTION "${description}" 78)
if(NOT ZOQDOX_HOMEPAGE STREQUAL "")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZOQDOX_HOMEPAGE}")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL reader)
set(CPACK_DEBIAN_READER_PACKAGE_NAME "${ZOQDOX_PROGRAM}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION doc)
# The libraries the program links are found by dpkg-shlibdeps. The print
# service's library is loaded only when printing, so no tool sees it: it is
# named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_READER_PACKAGE_DEPENDS "libcups2")
include(CPack)

# The authoring package (cmake/authoring_package.cmake): this build's tools
# and Linux reader with the Windows and web builds' prebuilt readers, made
# on request, once those builds are done:
#   cmake --build --preset default --target zoqdox_authoring_package
set(ZOQDOX_WINDOWS_READERS "${PROJECT_SOURCE_DIR}/build-windows/readers" CACHE PATH
    "The Windows build's prebuilt reader, for the authoring package")
set(ZOQDOX_WEB_READERS "${PROJECT_SOURCE_DIR}/build-web/readers" CACHE PATH
    "The web build's prebuilt reader and page, for the authoring package")
if(TARGET zoqdox_reader_depends)
    add_custom_target(zoqdox_authoring_package
        COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${PROJECT_SOURCE_DIR}" "-DNATIVE=${PROJECT_BINARY_DIR}"
            "-DWINDOWS_READERS=${ZOQDOX_WINDOWS_READERS}" "-DWEB_READERS=${ZOQDOX_WEB_READERS}"
            "-DVERSION=${PROJECT_VERSION}" "-DMAINTAINER=ZOQ-DoX authors <zoqdox@example.invalid>"
            "-DOUT=${PROJECT_BINARY_DIR}/authoring" -P "${PROJECT_SOURCE_DIR}/cmake/authoring_package.cmake"
        DEPENDS zoqdox-make zoqdox-image zoqdox-pack zoqdox_reader zoqdox_builtin_pictures zoqdox_reader_depends
        VERBATIM)
endif()
