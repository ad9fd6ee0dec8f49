# The build refuses an include across the layers, and a link to a folder a
# layer may not use.
#
# Include cases compile one include line against a library's own include
# root (the one its sources are built with) and must build or fail as the
# layering says. A refusal counts only if the same line builds against the
# source tree's root, so it is the layering's and not a broken header or
# probe; this asks the compiler for its outcome, not for the wording of its
# message, which differs between compilers. The cases that must build show
# that the roots are not simply empty.
#
# Link cases link a tiny program against one layer's link line as the build
# states it (LINKS, written by cmake/LayerLinks.cmake: the layer's library
# and everything it links). "links": the whole library, every object of it,
# with nothing but its own links, and a main that takes one of its symbols,
# so no object of it needs a folder it does not link. "refused": a main that
# takes a symbol of a folder the layer may not use, as a new file of the
# layer calling it would, fails to link against the layer's line; it counts
# only if the same program links against the whole program's line (frame's),
# so it is the missing link and not a misspelt symbol.
#
# Run by CTest:
#   cmake -DCOMPILER=... -DLAYERS=<build>/layers -DSOURCE=<tree>
#         -DLINKS=<build>/layer-links.cmake -DLINK_OPTIONS="..." -DWORK=<dir>
#         -P layering_guard.cmake
set(cases
  # layer    header                          outcome
  "bench     common/services.h               builds"
  "bench     bench/listing_area.h            builds"
  "bench     display/screen_surface.h        refused"
  "bench     numeric/elementary_math.h       refused"
  "bench     frame/run_frame.h               refused"
  "bench     platform/terminal.h             refused"
  "platform  platform/terminal.h             builds"
  "platform  display/screen_surface.h        refused"
  "platform  common/types.h                  refused"
  "platform  frame/run_frame.h               refused"
  "display   display/screen_surface.h        builds"
  "display   platform/terminal.h             builds"
  "display   common/services.h               builds"
  "display   bench/listing_area.h            refused"
  "display   numeric/elementary_math.h       refused"
  "display   frame/run_frame.h               refused"
  "numeric   numeric/elementary_math.h       builds"
  "numeric   platform/time_of_day.h          builds"
  "numeric   display/screen_surface.h        refused"
  "numeric   frame/error_report.h            refused"
  "common    common/services.h               builds"
  "common    common/soft_extended.h          builds"
  "common    numeric/soft_math.h             refused"
  "common    display/screen_surface.h        refused"
  "common    platform/terminal.h             refused"
  "frame     display/screen_surface.h        builds"
  "frame     bench/bench_driver.h            builds"
  "frame     numeric/day_clock.h             builds")

# The symbol's declaration as the probe writes it, then the outcome. A
# static link brings what a library's links need too, so bench's line holds
# platform/ (for display/ and numeric/); no case can refuse bench a symbol of
# platform, and its include root is what keeps it from platform's headers.
set(link_cases
  # layer   | symbol (of its folder, or of another)              | outcome
  "common   | bool software_arithmetic_in_use()                  | links"
  "platform | bool terminal_present()                            | links"
  "display  | void locate(int, int)                              | links"
  "numeric  | float next_random()                                | links"
  "bench    | void bench_driver()                                | links"
  "frame    | void run_program(void (*)())                       | links"
  "platform | bool software_arithmetic_in_use()                  | refused"
  "platform | void locate(int, int)                              | refused"
  "common   | bool terminal_present()                            | refused"
  "common   | void locate(int, int)                              | refused"
  "common   | float next_random()                                | refused"
  "display  | float next_random()                                | refused"
  "display  | void bench_driver()                                | refused"
  "numeric  | void locate(int, int)                              | refused"
  "numeric  | void bench_driver()                                | refused"
  "bench    | void run_program(void (*)())                       | refused"
  "display  | void run_program(void (*)())                       | refused"
  "numeric  | void run_program(void (*)())                       | refused")

# Runs the command after `result` and sets `result` in the scope of the
# function that expands it: TRUE when the command succeeds, else FALSE with
# its error output in `result`_errors.
macro(succeeds result)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
    set(${result}_errors "${err}" PARENT_SCOPE)
  endif()
endmacro()

# Whether `probe` compiles with `root` as its include root.
function(compiles probe root result)
  succeeds(${result} ${COMPILER} -std=c++20 -fsyntax-only -I${root} ${probe})
endfunction()

# Whether `object` and `libraries` (a link line) link into a program; with
# `whole`, every object of the line's first library is linked in. The
# layers' objects may carry GCC's optimiser form too; the plain code is linked.
function(links object libraries whole result)
  if(whole)
    list(POP_FRONT libraries first)
    list(PREPEND libraries -Wl,--whole-archive ${first} -Wl,--no-whole-archive)
  endif()
  succeeds(${result} ${COMPILER} -fno-lto ${link_options} ${object} ${libraries} -o ${object}.out)
endfunction()

file(MAKE_DIRECTORY ${WORK})
set(failures 0)
foreach(line IN LISTS cases)
  string(REGEX REPLACE " +" ";" fields "${line}")
  list(GET fields 0 layer)
  list(GET fields 1 header)
  list(GET fields 2 expected)
  string(MAKE_C_IDENTIFIER "${layer}_${header}" name)
  set(probe ${WORK}/${name}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  compiles(${probe} ${LAYERS}/${layer} in_layer)
  if(in_layer)
    set(got builds)
  else()
    compiles(${probe} ${SOURCE} in_tree)
    if(in_tree)
      set(got refused)
    else()
      set(got "failed in the whole tree too: ${in_tree_errors}")
    endif()
  endif()
  if(NOT got STREQUAL expected)
    message("${layer} including ${header}: expected ${expected}, got ${got}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

include(${LINKS})
separate_arguments(link_options UNIX_COMMAND "${LINK_OPTIONS}")
foreach(line IN LISTS link_cases)
  string(REGEX REPLACE " *\\| *" ";" fields "${line}")
  list(GET fields 0 layer)
  list(GET fields 1 declaration)
  list(GET fields 2 expected)
  string(REGEX MATCH "[a-z_0-9]+\\(" symbol "${declaration}")
  string(REPLACE "(" "" symbol "${symbol}")
  string(MAKE_C_IDENTIFIER "link_${layer}_${symbol}" name)
  set(probe ${WORK}/${name}.cpp)
  # A volatile pointer keeps the reference at any optimisation.
  file(WRITE ${probe} "${declaration};\nauto* volatile kept = &${symbol};\n"
                      "int main() { return kept == nullptr; }\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -c ${probe} -o ${probe}.o
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    set(got "a probe that does not compile: ${err}")
  elseif(expected STREQUAL "links")
    links(${probe}.o "${link_${layer}}" TRUE alone)
    if(alone)
      set(got links)
    else()
      set(got "does not link with its own links alone: ${alone_errors}")
    endif()
  else()
    links(${probe}.o "${link_${layer}}" FALSE alone)
    if(alone)
      set(got links)
    else()
      links(${probe}.o "${link_frame}" FALSE whole_program)
      if(whole_program)
        set(got refused)
      else()
        set(got "failed against the whole program too: ${whole_program_errors}")
      endif()
    endif()
  endif()
  if(NOT got STREQUAL expected)
    message("${layer} taking ${symbol}: expected ${expected}, got ${got}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

list(LENGTH cases include_count)
list(LENGTH link_cases link_count)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layering case(s) wrong")
endif()
message("layering holds in all ${include_count} include and ${link_count} link cases")
