        .org 0x4000
start:  JR T,ahead
        NOP
ahead:  JR T,start
        JP far
        .org 0x12340
far:    CALL start
        DJNZ B,far
