# 64-bit IBM Z, big-endian, run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(KAMRA_CROSS_TRIPLE s390x-linux-gnu)
set(KAMRA_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
