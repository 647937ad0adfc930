# 32-bit x86, run directly on an x86-64 kernel, with the libraries of
# Debian's libc6-i386 and lib32stdc++6.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KAMRA_CROSS_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
