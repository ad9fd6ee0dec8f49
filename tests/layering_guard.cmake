# The build refuses an include across the layers: each case compiles one
# include line against a library's own include root (the one its sources
# are built with) and must build or fail as the layering says. A refusal
# counts only if the same line builds against the source tree's root, so it
# is the layering's and not a broken header or probe; this asks the compiler
# for its outcome, not for the wording of its message, which differs between
# compilers. The cases that must build show that the roots are not simply
# empty. Run by CTest:
#   cmake -DCOMPILER=... -DLAYERS=<build>/layers -DSOURCE=<tree> -DWORK=<dir>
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

# Whether `probe` compiles with `root` as its include root.
function(compiles probe root result)
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${root} ${probe}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
    set(${result}_errors "${err}" PARENT_SCOPE)
  endif()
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
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layering case(s) wrong")
endif()
list(LENGTH cases count)
message("layering holds in all ${count} cases")
