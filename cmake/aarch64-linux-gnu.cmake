# Cross build for 64-bit ARM Linux with Debian's cross toolchain and the arm64 libraries installed
# beside the amd64 ones (scripts/setup --arm64). Test programs run under qemu-aarch64, which finds
# the arm64 loader and libraries where multi-arch put them, so no sysroot is needed.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The triplet's pkg-config reads only the arm64 .pc files.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

find_program(DRAWFIX_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DRAWFIX_QEMU_AARCH64})

# Programs (the emulator, bash, python) are the build machine's; headers, libraries and CMake
# packages are arm64 ones, found by the library architecture under the usual prefixes.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
