        .org 0x10
        BOGUS A
        LD A,
        JR T,0x123456
        .fill
        .include "missing.s"
        .title "no cartridge"
x = y
y = x
