# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, for
# std::thread and std::mutex), one self-contained executable per program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZUVO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZUVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZUVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZUVO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZUVO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The replay under Wine must match the native tool bit for bit, so floating point is done the
# way the Linux build does it: SSE2 scalar arithmetic (never the x87 unit, whose 80-bit
# intermediates round differently) and no fused multiply-add contraction. x86-64 code has
# no FMA unless a -march allows it, and the native build sets none.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -ffp-contract=off")
# Nothing beside the executable but DLLs Windows ships: the C and C++ runtimes and the
# thread library linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run under Wine (scripts/stages/windows.sh gives them a prefix of their own).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
