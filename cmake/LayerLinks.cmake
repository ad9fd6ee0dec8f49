# The link line of each layer's library as the build states it, for the link
# cases of tests/layering_guard.cmake, which link against those lines alone.
#
# quillfen_write_layer_links(<file> <layer>...) writes <file> at generate
# time: for each layer, link_<layer> holds the library of the layer followed
# by everything it links, read from the targets' own link properties (so a
# link added to a layer anywhere in the build shows in its line), in an order
# a single pass of the linker resolves: each archive before the archives it
# needs. Service groups and imported targets contribute what they bring;
# plain names (m) become -l options.

# Appends to <out> the items of <target> followed by those of everything it
# links, each dependency expanded in full wherever it is reached; <path> holds
# the targets being expanded, so a circle of links stops the configure.
function(quillfen_link_walk target path out)
  set(order ${${out}})
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  if(target IN_LIST path)
    list(APPEND path ${target})
    list(JOIN path " -> " circle)
    message(FATAL_ERROR "a circle of links: ${circle}")
  endif()
  get_target_property(type ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  if(type STREQUAL "STATIC_LIBRARY" OR (imported AND NOT type STREQUAL "INTERFACE_LIBRARY"))
    list(APPEND order "$<TARGET_FILE:${target}>")
  endif()
  set(inner ${path} ${target})
  if(links)
    foreach(item ${links})
      string(REGEX REPLACE "^[$]<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      if(TARGET ${item})
        quillfen_link_walk(${item} "${inner}" order)
      elseif(item MATCHES "^(/|-)")
        list(APPEND order ${item})
      else()
        list(APPEND order -l${item})
      endif()
    endforeach()
  endif()
  set(${out} ${order} PARENT_SCOPE)
endfunction()

function(quillfen_write_layer_links file)
  set(content "# Written by cmake/LayerLinks.cmake: each layer's library and its links.\n")
  foreach(layer ${ARGN})
    set(order)
    quillfen_link_walk(quillfen_${layer} "" order)
    # An item reached twice keeps its last place: every item that needs it
    # was followed by it, so the last place comes after all of them.
    list(REVERSE order)
    list(REMOVE_DUPLICATES order)
    list(REVERSE order)
    string(APPEND content "set(link_${layer} \"${order}\")\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${content}")
endfunction()
