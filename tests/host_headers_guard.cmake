# The operating system is reached only through platform/: no file of the
# other product folders includes a header of the system (a C header such
# as <unistd.h> or <termios.h>; the language's own headers have no ".h"),
# and no header of platform/ does either, so that the platform's interface
# is one that another system could implement. The one exception is the
# terminal's private record (platform/terminal_restore.h), which only the
# platform's terminal files include. The compiler's intrinsics headers
# (<emmintrin.h>) are the processor's, not the system's. A positive control
# shows that the scan sees system headers where they are (platform's
# sources). Run by CTest:
#   cmake -DSOURCE=<tree> -P host_headers_guard.cmake
set(private_header platform/terminal_restore.h)

# The system headers that file includes, as a list.
function(system_headers file result)
  file(STRINGS ${SOURCE}/${file} lines REGEX "^#include <[^>]+\\.h>")
  set(found "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include <([^>]+)>.*" "\\1" header "${line}")
    if(NOT header MATCHES "intrin\\.h$")
      list(APPEND found ${header})
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

set(failures 0)
file(GLOB_RECURSE product RELATIVE ${SOURCE}
  ${SOURCE}/common/*.h ${SOURCE}/common/*.cpp ${SOURCE}/bench/*.h ${SOURCE}/bench/*.cpp
  ${SOURCE}/display/*.h ${SOURCE}/display/*.cpp ${SOURCE}/numeric/*.h ${SOURCE}/numeric/*.cpp
  ${SOURCE}/frame/*.h ${SOURCE}/frame/*.cpp ${SOURCE}/platform/*.h)
list(REMOVE_ITEM product ${private_header})
foreach(file IN LISTS product)
  system_headers(${file} headers)
  if(headers)
    message("${file} includes ${headers}: a call into the system belongs in platform/")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# Who includes the private record: platform's own sources only.
foreach(file IN LISTS product)
  file(STRINGS ${SOURCE}/${file} lines REGEX "^#include \"${private_header}\"")
  if(lines)
    message("${file} includes ${private_header}, which is private to platform/")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# Positive control: the scan finds the system headers of a platform source.
system_headers(platform/terminal.cpp control)
if(NOT control MATCHES "termios\\.h")
  message("the scan found no <termios.h> in platform/terminal.cpp: it sees nothing")
  math(EXPR failures "${failures} + 1")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} file(s) reach the system outside platform/")
endif()
message("no file outside platform/ includes a header of the system")
