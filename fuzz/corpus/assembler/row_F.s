        .org 0x4000
        PUSH SR
        POP SR
        MAX
        HALT
        EI 241
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        LDA HL,0x222120
        LD D,0x25
        LD H,0xF3
        LD WA,0x3231
        LD HL,0x3534
        LD IZ,0x40F4
        LD XBC,0x45444342
        LD XIZ,0x525150F5
        JR F,0x004094
        JR LE,0x004098
        JR OV,0x00409C
        JR Z,0x004030
        JRL F,0x00B2AD
        JRL ULE,0x00B5B3
        JRL Z,0xFFFFC13A
        ADD B,(XBC)
        ADD D,(XHL)
        ADD H,(XIY)
        SWI 1
        ADC BC,(XWA)
        ADC HL,(XDE)
        ADC IY,(XIX)
        CP (XIZ),DE
        SUB XBC,(XWA)
        SUB XHL,(XDE)
        SUB XIY,(XIX)
        CP (XIZ),XHL
        RES 1,(XWA)
        RES 3,(XDE)
        RES 5,(XIX)
        RET NOV
        AND B,(0xC1)
        SWI 5
        XOR DE,(0xD1)
        XOR IY,(XBC')
        SWI 6
        OR XDE,(0xE1)
        OR XIY,(XBC)
        SWI 7
        RET LE
        RET MI
