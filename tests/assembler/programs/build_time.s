; Assembled by the build (varnel_assemble in tests/assembler/CMakeLists.txt).
        .include "build_time_header.s"
entry:  NOP
loop:   JR T,loop
