        .org 0x4000
        NOP
        NORMAL
        PUSH SR
        POP SR
        MAX
        HALT
        EI 81
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        LD W,0x21
        LD B,0x23
        LD D,0x25
        LD H,0x53
        LD WA,0x3231
        LD HL,0x3534
        LD IZ,0x4054
        LD XBC,0x45444342
        LD XIZ,0x52515055
        JR F,0x004094
        JR LE,0x004098
        JR OV,0x00409C
        JR Z,0x004090
        JRL F,0x00B2AD
        JRL ULE,0x00B5B3
        JRL Z,0xFFFFC09A
        ADD B,(XBC)
        ADD D,(XHL)
        ADD H,(XIY)
        POP XBC
        ADC BC,(XWA)
        ADC HL,(XDE)
        ADC IY,(XIX)
        DIVS XDE,(XIZ)
        SUB XBC,(XWA)
        SUB XHL,(XDE)
        SUB XIY,(XIX)
        RES 1,(XWA)
        RES 3,(XDE)
        RES 5,(XIX)
        AND B,(0xC1)
        POP XIY
        XOR DE,(0xD1)
        XOR IY,(XBC')
        POP XIZ
        OR XDE,(0xE1)
        OR XIY,(XBC)
        POP XSP
        RET LE
        RET MI
