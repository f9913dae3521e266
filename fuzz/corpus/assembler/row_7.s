        .org 0x4000
        JRL F,0x004103
        PUSH SR
        POP SR
        MAX
        HALT
        EI 113
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        JRL LE,0x006133
        LD B,0x23
        LD D,0x25
        LD H,0x73
        LD WA,0x3231
        LD HL,0x3534
        LD IZ,0x4074
        LD XBC,0x45444342
        LD XIZ,0x52515075
        JRL Z,0x00A193
        JR LE,0x004098
        JR OV,0x00409C
        JR Z,0x0040B0
        JRL F,0x00B2AD
        JRL ULE,0x00B5B3
        JRL Z,0xFFFFC0BA
        ADD B,(XBC)
        ADD D,(XHL)
        ADD H,(XIY)
        JRL GE,0xFFFFD1DB
        ADC HL,(XDE)
        ADC IY,(XIX)
        RL (XIZ)
        SUB XBC,(XWA)
        SUB XHL,(XDE)
        SUB XIY,(XIX)
        RR (XIZ)
        RES 1,(XWA)
        RES 3,(XDE)
        RES 5,(XIX)
        AND B,(0xC1)
        JRL PL,0x00123B
        XOR IZ,(0xD5D4D3)
        JRL NZ,0x002253
        OR XIZ,(0xE5E4E3)
        JRL NC,0x00326B
        RET Z
