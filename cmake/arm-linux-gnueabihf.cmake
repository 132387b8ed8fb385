# Cross-compiles for 32-bit ARM (armhf) with Debian's cross compiler and the :armhf builds of the libraries.
# ctest runs each test program under qemu-arm, and the tests start the host through it too.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# The libraries and their pkg-config files are in the multiarch folders of the machine's own root.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The loader and the C library must both be libc6:armhf's, found under "/": with the cross compiler's own
# folder as the prefix, every program that starts a thread crashes in pthread_create.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /)
