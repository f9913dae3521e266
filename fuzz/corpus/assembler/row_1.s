        .org 0x4000
        RCF
        NOP
        NORMAL
        PUSH SR
        POP SR
        MAX
        HALT
        EI 17
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        CCF
        LD W,0x21
        LD B,0x23
        LD D,0x25
        LD H,0x13
        LD WA,0x3231
        LD HL,0x3534
        LD IZ,0x4014
        LD XBC,0x45444342
        LD XIZ,0x52515015
        EX F,F'
        JR F,0x004094
        JR LE,0x004098
        JR OV,0x00409C
        JR Z,0x004050
        JRL F,0x00B2AD
        JRL ULE,0x00B5B3
        JRL Z,0xFFFFC05A
        ADD B,(XBC)
        ADD D,(XHL)
        ADD H,(XIY)
        POP F
        ADC BC,(XWA)
        ADC HL,(XDE)
        ADC IY,(XIX)
        SUB XBC,(XWA)
        SUB XHL,(XDE)
        SUB XIY,(XIX)
        RES 1,(XWA)
        RES 3,(XDE)
        RES 5,(XIX)
        AND B,(0xC1)
        CALL 0xD2D1D0
        XOR IY,(XBC')
        CALR 0x002253
        OR XIZ,(0xE5E4E3)
        RET LE
        RET MI
