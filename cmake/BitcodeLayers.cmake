# Link-time optimisation with Clang, which writes either bitcode or machine
# code into an object, never both (GCC's -ffat-lto-objects has no Clang
# counterpart here). The layers are compiled a second time as ThinLTO bitcode
# into libraries of their own, quillfen_lto_<layer>, and only the program and
# its benchmarks link those; the tests, tools and probes link the plain
# layers as with GCC.
#
# quillfen_bitcode_layers(<layer>...) makes each twin from its plain library's
# sources, include folders, definitions, options and links, so a setting
# given to a layer (its include root, libtinfo) reaches its twin without
# being written twice; links to plain layers, and to the service groups
# that bring them (quillfen_services_<layer>), become links to their twins.
# It sets QUILLFEN_BITCODE_LAYERS to TRUE in the caller when Clang can link
# bitcode here (CMake's check, which tries it with the linker in use), else
# FALSE with a message that says why.
function(quillfen_bitcode_layers)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT supported OUTPUT why LANGUAGES CXX)
  if(NOT supported)
    message(STATUS "Clang cannot link bitcode here, the program is linked without LTO: ${why}")
    set(QUILLFEN_BITCODE_LAYERS FALSE PARENT_SCOPE)
    return()
  endif()
  list(JOIN ARGN "|" layer_names_regex)
  foreach(layer ${ARGN})
    set(plain quillfen_${layer})
    set(twin quillfen_lto_${layer})
    get_target_property(sources ${plain} SOURCES)
    add_library(${twin} STATIC ${sources})
    set_target_properties(${twin} PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS
                     INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS)
      get_target_property(value ${plain} ${property})
      if(value)
        set_target_properties(${twin} PROPERTIES ${property} "${value}")
      endif()
    endforeach()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(value ${plain} ${property})
      if(value)
        # A private link of a static library is recorded as $<LINK_ONLY:...>.
        list(TRANSFORM value REPLACE "^quillfen_((services_)?(${layer_names_regex}))$"
             "quillfen_lto_\\1")
        list(TRANSFORM value REPLACE "^[$]<LINK_ONLY:quillfen_((services_)?(${layer_names_regex}))>$"
             "$<LINK_ONLY:quillfen_lto_\\1>")
        set_target_properties(${twin} PROPERTIES ${property} "${value}")
      endif()
    endforeach()
    if(TARGET quillfen_services_${layer})
      add_library(quillfen_lto_services_${layer} INTERFACE)
      target_link_libraries(quillfen_lto_services_${layer} INTERFACE ${twin})
    endif()
  endforeach()
  set(QUILLFEN_BITCODE_LAYERS TRUE PARENT_SCOPE)
endfunction()
