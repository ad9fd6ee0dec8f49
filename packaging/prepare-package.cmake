# Run by CPack on the staged files before it builds the Debian package:
# compresses the man pages and adds the compressed changelog beside the
# copyright file, both with gzip -9n (no name or time stamp, so the package
# is the same from one build to the next).
file(GLOB_RECURSE staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(pages ${staged})
list(FILTER pages INCLUDE REGEX "/share/man/man1/[^/]+\\.1$")
set(copyright ${staged})
list(FILTER copyright INCLUDE REGEX "/share/doc/quillfen/copyright$")
if(NOT pages OR NOT copyright)
  message(FATAL_ERROR "prepare-package: no man pages or copyright file under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
get_filename_component(docdir "${copyright}" DIRECTORY)
# Its mode is set here, not taken from the source tree, whose files a clone
# under umask 002 leaves group-writable.
configure_file("${CPACK_QUILLFEN_CHANGELOG}" "${docdir}/changelog" COPYONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
foreach(file ${pages} "${docdir}/changelog")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "prepare-package: gzip failed on ${file}")
  endif()
endforeach()
