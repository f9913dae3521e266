        .org 0x4000
        LD XWA,0x03020100
        MAX
        HALT
        EI 65
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        LD XDE,0x23222120
        LD D,0x25
        LD H,0x43
        LD WA,0x3231
        LD HL,0x3534
        LD IZ,0x4044
        LD XBC,0x45444342
        LD XIZ,0x52515045
        LD XIZ,0x63626160
        JR OV,0x00409C
        JR Z,0x004080
        JRL F,0x00B2AD
        JRL ULE,0x00B5B3
        JRL Z,0xFFFFC08A
        ADD B,(XBC)
        ADD D,(XHL)
        ADD H,(XIY)
        POP BC
        ADC BC,(XWA)
        ADC HL,(XDE)
        ADC IY,(XIX)
        MULS XDE,(XIZ)
        SUB XBC,(XWA)
        SUB XHL,(XDE)
        SUB XIY,(XIX)
        RES 1,(XWA)
        RES 3,(XDE)
        RES 5,(XIX)
        AND B,(0xC1)
        POP IY
        XOR DE,(0xD1)
        XOR IY,(XBC')
        POP IZ
        OR XDE,(0xE1)
        OR XIY,(XBC)
        POP SP
        RET LE
        RET MI
