        .org 0x4000
        PUSH SR
        POP SR
        MAX
        HALT
        EI 193
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        LD C,(0x222120)
        LD D,0x25
        LD H,0xC3
        LD WA,0x3231
        LD HL,0x3534
        LD IZ,0x40C4
        LD XBC,0x45444342
        LD XIZ,0x525150C5
        JR F,0x004094
        JR LE,0x004098
        JR OV,0x00409C
        JR Z,0x004000
        JRL F,0x00B2AD
        JRL ULE,0x00B5B3
        JRL Z,0xFFFFC10A
        ADD B,(XBC)
        ADD D,(XHL)
        ADD H,(XIY)
        ADC W,A
        ADC DE,(XBC)
        ADC IX,(XHL)
        ADC IZ,(XIY)
        SUB W,B
        SUB XDE,(XBC)
        SUB XIX,(XHL)
        SUB XIZ,(XIY)
        SBC W,C
        RES 2,(XBC)
        RES 4,(XHL)
        RES 6,(XIY)
        AND W,D
        AND D,(0xC3C2)
        XOR DE,(0xD1)
        XOR IY,(XBC')
        OR W,H
        OR XIX,(0xE3E2)
        AND (XBC++4),XSP
        RET LE
        RET MI
