# What every cross-build shares, with Debian's cross compilers
# (g++-<triple>), whose C library and libstdc++ live in /usr/<triple>. The
# toolchain file of each architecture names KAMRA_CROSS_TRIPLE and includes
# this; one whose programs this kernel cannot run names the qemu-user that
# runs them (KAMRA_CROSS_QEMU), which CMake and ctest then start each test
# program with, and where it finds their libraries if not in the cross C
# library's folder (KAMRA_CROSS_QEMU_ROOT).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${KAMRA_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KAMRA_CROSS_TRIPLE}-g++)

set(KAMRA_CROSS_ROOT /usr/${KAMRA_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${KAMRA_CROSS_ROOT})
# Where qemu-user finds the program's loader and libraries.
if(NOT KAMRA_CROSS_QEMU_ROOT)
  set(KAMRA_CROSS_QEMU_ROOT ${KAMRA_CROSS_ROOT})
endif()
# Tools are the build machine's; libraries, headers and packages the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without KAMRA_CROSS_QEMU no emulator is set, and CMake and ctest start the
# test programs directly.
if(KAMRA_CROSS_QEMU)
  # qemu-user looks up the program's loader and libraries under -L.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KAMRA_CROSS_QEMU} -L ${KAMRA_CROSS_QEMU_ROOT})
endif()
