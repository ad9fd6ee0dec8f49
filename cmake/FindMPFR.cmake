# Finds MPFR (Debian's libmpfr-dev) for find_package(MPFR): sets MPFR_FOUND
# and defines the imported target MPFR::MPFR. Written as a package so that
# -DCMAKE_DISABLE_FIND_PACKAGE_MPFR=ON configures as on a machine without it.
find_path(MPFR_INCLUDE_DIR mpfr.h)
find_library(MPFR_LIBRARY mpfr)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(MPFR REQUIRED_VARS MPFR_LIBRARY MPFR_INCLUDE_DIR)
mark_as_advanced(MPFR_INCLUDE_DIR MPFR_LIBRARY)

if(MPFR_FOUND AND NOT TARGET MPFR::MPFR)
  add_library(MPFR::MPFR UNKNOWN IMPORTED)
  # An imported target's include folder is a system one: the warnings of
  # MPFR's own header are not the project's.
  set_target_properties(MPFR::MPFR PROPERTIES
    IMPORTED_LOCATION ${MPFR_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${MPFR_INCLUDE_DIR})
endif()
