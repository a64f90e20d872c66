# What an install puts where, in two components, and the Debian package of
# the reader.
#
#   reader     the program (named ZOQDOX_PROGRAM) and its manual page
#   authoring  zoqdox-image and zoqdox-pack with their manual pages
#
# "cmake --install BUILD" installs both; "--component reader" the reader
# alone. "cpack -G DEB" in the build directory makes a package of the reader
# alone, named after the program.

# The reader's manual page, named after the program and naming its title,
# version and export file.
set(ZOQDOX_MAN_PAGE "${GEN}/man/${ZOQDOX_PROGRAM}.1")
configure_file("${PROJECT_SOURCE_DIR}/man/zoqdox.1.in" "${ZOQDOX_MAN_PAGE}" @ONLY)

if(TARGET zoqdox)
    install(TARGETS zoqdox RUNTIME DESTINATION bin COMPONENT reader)
    install(FILES "${ZOQDOX_MAN_PAGE}" DESTINATION share/man/man1 COMPONENT reader)
endif()
install(TARGETS zoqdox-image zoqdox-pack RUNTIME DESTINATION bin COMPONENT authoring)
install(FILES "${PROJECT_SOURCE_DIR}/man/zoqdox-image.1" "${PROJECT_SOURCE_DIR}/man/zoqdox-pack.1"
    DESTINATION share/man/man1 COMPONENT authoring)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${ZOQDOX_PROGRAM}")
set(CPACK_PACKAGE_VERSION "${ZOQDOX_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ZOQDOX_TITLE}, a full-screen text-mode documentation reader")
set(CPACK_PACKAGE_DESCRIPTION "${ZOQDOX_TITLE} shows the manual it carries on an 80x25 colour text screen in any terminal, searches and prints it, and writes it out as ${ZOQDOX_EXPORT_NAME}.")
if(NOT CPACK_PACKAGE_CONTACT)
    set(CPACK_PACKAGE_CONTACT "The ${ZOQDOX_TITLE} authors")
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
