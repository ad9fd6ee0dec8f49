# Installation (cmake --install build --prefix P) and the Debian package
# (cpack -G DEB in the build folder).
#
# The installed names start with the program's: the checker is built and
# installed as quillfen-check, the one program the tests run too. The man pages
# take the version and date from the project; the package compresses them and
# adds the changelog (packaging/prepare-package.cmake), as Debian's policy
# wants, while a plain install keeps them as they are.
include(GNUInstallDirs)

# Bind all symbols at start-up so the relocation table can be read-only
# throughout, as Debian's hardening asks of installed programs.
foreach(program quillfen quillfen-check)
  target_link_options(${program} PRIVATE LINKER:-z,now)
endforeach()
install(TARGETS quillfen quillfen-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(page quillfen quillfen-check)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)

install(FILES README.md ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/key-wait.png docs/terminal-capture.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillfen)
set(CPACK_PACKAGE_VENDOR "the Quillfen bench authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console floating-point benchmark")
# The extended description as plain text; CPack indents it and marks the empty line.
set(CPACK_PACKAGE_DESCRIPTION "Quillfen bench runs eight timed phases of elementary functions, plain
arithmetic and pseudo-random terms in 80-bit extended precision, prints
their values in a listing on a 640 x 200 surface drawn in the terminal,
and shows the elapsed seconds as its score. A software extended
arithmetic can be measured in place of the x87.

quillfen-check checks a saved listing and reports how many of its
printed values are correctly rounded.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillfen bench team <quillfen@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quillfen_VERSION_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)   # Depends from the shared libraries linked
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_QUILLFEN_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/prepare-package.cmake)
include(CPack)
