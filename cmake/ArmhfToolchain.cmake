# Cross compiling for the TV's processor: 32-bit ARMv7 with NEON and hardware floating point, with
# Debian's armhf cross compiler. Programs built with it run here under qemu-arm.
#
# With VELTO_ARMHF_ROOT (a folder Tools/setup-armhf-root.sh lays out with Debian's armhf libraries)
# the whole player builds against that folder as its system root; without it only the cross
# compiler's own C and C++ libraries are there, which is all the math tests need.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# -Wno-psabi: GCC notes where GCC 10.1 changed how some records are passed on ARM, which matters only
# when mixing objects of older compilers.
set(CMAKE_C_FLAGS_INIT "-march=armv7-a -mfpu=neon -mfloat-abi=hard -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mfpu=neon -mfloat-abi=hard -Wno-psabi")
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELTO_ARMHF_ROOT)
if(VELTO_ARMHF_ROOT)
    set(CMAKE_SYSROOT ${VELTO_ARMHF_ROOT})
    set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
    set(CMAKE_FIND_ROOT_PATH ${VELTO_ARMHF_ROOT})
    set(ENV{PKG_CONFIG_SYSROOT_DIR} ${VELTO_ARMHF_ROOT})
    set(ENV{PKG_CONFIG_LIBDIR}
        "${VELTO_ARMHF_ROOT}/usr/lib/arm-linux-gnueabihf/pkgconfig:${VELTO_ARMHF_ROOT}/usr/lib/pkgconfig:${VELTO_ARMHF_ROOT}/usr/share/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
    # Programs the build runs (none of the engine's own) and test discovery run under emulation.
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L ${VELTO_ARMHF_ROOT})
else()
    set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
