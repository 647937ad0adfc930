# Installs into an empty prefix and checks that exactly the program, its
# compressed manual page and changelog, its copyright file and the two
# examples arrive there. The lintian override belongs to the Debian package
# alone and must stay out.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(expected
  bin/kamra
  share/doc/kamra/changelog.gz
  share/doc/kamra/copyright
  share/doc/kamra/examples/enciphered.txt
  share/doc/kamra/examples/room.txt
  share/man/man1/kamra.1.gz)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
