# SPDX-License-Identifier: MIT
# Fails, naming file and line, when code outside platform/ includes a Qt header.
# Only the toolkit and its own tests and benchmarks may, and the peers in bench/
# (programs of their own, written straight on Qt to measure the program against);
# everything above it reaches Qt through the toolkit. Run as: cmake -DROOT=<source dir> -P LayeringTest.cmake
set(folders geometry view shell tools examples fuzz bench tests)
set(allowed "^(tests/platform/|bench/bench_platform\\.cpp$|bench/peer_[a-z_]+\\.cpp$)")
set(files "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  list(APPEND files ${found})
endforeach()
set(bad "")
foreach(file IN LISTS files)
  if(file MATCHES "${allowed}")
    continue()
  endif()
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*(<Q[A-Za-z0-9_/.]*>|\"Q[A-Za-z0-9_/.]*\"|<q[a-z0-9_]*\\.h>)")
      string(APPEND bad "  ${file}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "Only platform/ may include Qt headers:\n${bad}")
endif()
list(LENGTH files count)
message(STATUS "${count} files outside platform/ include no Qt header")
