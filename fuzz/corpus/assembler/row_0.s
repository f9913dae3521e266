        .org 0x4000
        NOP
        NOP
        NORMAL
        PUSH SR
        POP SR
        MAX
        HALT
        EI 1
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        PUSH SR
        LD W,0x21
        LD B,0x23
        LD D,0x25
        LD H,0x03
        LD WA,0x3231
        LD HL,0x3534
        LD IZ,0x4004
        LD XBC,0x45444342
        LD XIZ,0x52515005
        EI 96
        JR LT,0x004096
        JR ULE,0x00409A
        JR MI,0x00409E
        RETI
        JRL F,0x00B2AD
        JRL ULE,0x00B5B3
        JRL Z,0xFFFFC04A
        ADD B,(XBC)
        ADD D,(XHL)
        ADD H,(XIY)
        PUSH 0x90
        ADC DE,(XBC)
        ADC IX,(XHL)
        ADC IZ,(XIY)
        LD.w (0xA0),0xA2A1
        SUB XIX,(XHL)
        SUB XIZ,(XIY)
        PUSH 0xB1B0
        RES 3,(XDE)
        RES 5,(XIX)
        AND B,(0xC1)
        DECF
        XOR DE,(0xD1)
        XOR IY,(XBC')
        RET
        OR XDE,(0xE1)
        OR XIY,(XBC)
        RETD 61936
        RET Z
