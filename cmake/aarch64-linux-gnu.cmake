# 64-bit Arm, run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KAMRA_CROSS_TRIPLE aarch64-linux-gnu)
set(KAMRA_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
