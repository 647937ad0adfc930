# 32-bit Arm with hardware floating point, run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(KAMRA_CROSS_TRIPLE arm-linux-gnueabihf)
set(KAMRA_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
