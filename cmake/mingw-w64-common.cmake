# Shared by the two MinGW-w64 toolchain files: Debian's cross compilers (the "posix"
# threading flavour), everything linked statically, so that a program needs no DLL
# beyond those every Windows has (tests/windows checks the import tables).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# The import tables are checked with the cross objdump.
set(QUINDRAL_OBJDUMP ${mingw_triplet}-objdump)
# GCC 12 warns of overlapping copies inside std::string's operator+ that cannot happen
# (GCC bugs 105329, 105651), at -O2 for i686 and -O3 for x86_64; warnings are errors, so
# that one is off here. The Linux build, with the same code and the warning on, keeps it.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
# -O2 for the release programs, as quick to build as to run.
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
