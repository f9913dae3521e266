        .org 0x4000
        LD WA,0x0100
        PUSH SR
        POP SR
        MAX
        HALT
        EI 49
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        LD DE,0x2120
        LD B,0x23
        LD D,0x25
        LD H,0x33
        LD WA,0x3231
        LD HL,0x3534
        LD IZ,0x4034
        LD XBC,0x45444342
        LD XIZ,0x52515035
        LD IZ,0x6160
        JR LE,0x004098
        JR OV,0x00409C
        JR Z,0x004070
        JRL F,0x00B2AD
        JRL ULE,0x00B5B3
        JRL Z,0xFFFFC07A
        ADD B,(XBC)
        ADD D,(XHL)
        ADD H,(XIY)
        PUSH XBC
        ADC BC,(XWA)
        ADC HL,(XDE)
        ADC IY,(XIX)
        SUB (XIZ), 0xA1A0
        SUB XHL,(XDE)
        SUB XIY,(XIX)
        RES 1,(XWA)
        RES 3,(XDE)
        RES 5,(XIX)
        AND B,(0xC1)
        PUSH XIY
        XOR DE,(0xD1)
        XOR IY,(XBC')
        PUSH XIZ
        OR XDE,(0xE1)
        OR XIY,(XBC)
        PUSH XSP
        RET LE
        RET MI
