        .org 0x4000
        PUSH SR
        POP SR
        MAX
        HALT
        EI 209
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        LD HL,(0x222120)
        LD D,0x25
        LD H,0xD3
        LD WA,0x3231
        LD HL,0x3534
        LD IZ,0x40D4
        LD XBC,0x45444342
        LD XIZ,0x525150D5
        JR F,0x004094
        JR LE,0x004098
        JR OV,0x00409C
        JR Z,0x004010
        JRL F,0x00B2AD
        JRL ULE,0x00B5B3
        JRL Z,0xFFFFC11A
        ADD B,(XBC)
        ADD D,(XHL)
        ADD H,(XIY)
        ADC WA,BC
        ADC DE,(XBC)
        ADC IX,(XHL)
        ADC IZ,(XIY)
        SUB WA,DE
        SUB XDE,(XBC)
        SUB XIX,(XHL)
        SUB XIZ,(XIY)
        SBC WA,HL
        RES 2,(XBC)
        RES 4,(XHL)
        RES 6,(XIY)
        AND WA,IX
        AND D,(0xC3C2)
        XOR DE,(0xD1)
        XOR IY,(XBC')
        OR WA,IZ
        OR XIX,(0xE3E2)
        XOR (XBC++4),XSP
        RET LE
        RET MI
