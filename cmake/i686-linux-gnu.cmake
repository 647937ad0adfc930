# 32-bit x86, with the libraries of Debian's libc6-i386 and lib32stdc++6.
# An x86-64 kernel built with 32-bit support runs its programs itself; one
# built without refuses them (ENOEXEC), and there they run under qemu-user
# with those same libraries. A small program tells which at every configure,
# so that no folder keeps the answer of another run, another machine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KAMRA_CROSS_TRIPLE i686-linux-gnu)
get_property(kamra_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT kamra_in_try_compile)
  set(kamra_probe ${CMAKE_BINARY_DIR}/CMakeFiles/i686-runs-here)
  file(WRITE ${kamra_probe}.c "int main(void) { return 0; }\n")
  execute_process(COMMAND ${KAMRA_CROSS_TRIPLE}-gcc ${kamra_probe}.c -o ${kamra_probe}
    OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND ${kamra_probe} RESULT_VARIABLE kamra_probe_status
    OUTPUT_QUIET ERROR_QUIET)
  if(kamra_probe_status EQUAL 0)
    set(KAMRA_CROSS_QEMU "")
  else()
    set(KAMRA_CROSS_QEMU qemu-i386)
    set(KAMRA_CROSS_QEMU_ROOT /)
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
