        .org 0x4000
        JR F,0x004002
        NORMAL
        PUSH SR
        POP SR
        MAX
        HALT
        EI 97
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        JR LE,0x004032
        LD A,0x22
        LD C,0x24
        LD E,0x26
        JR ULE,0x00404A
        LD BC,0x3332
        LD IX,0x3635
        JR OV,0x004062
        LD XBC,0x45444342
        LD XIZ,0x52515065
        JR Z,0x004092
        JR LT,0x004096
        JR ULE,0x00409A
        JR MI,0x00409E
        JR C,0x0040AA
        JRL LT,0x00B3AF
        JRL OV,0x00B6B5
        JR T,0x003FC2
        ADD B,(XBC)
        ADD D,(XHL)
        ADD H,(XIY)
        JR GE,0x003FDA
        ADC DE,(XBC)
        ADC IX,(XHL)
        ADC IZ,(XIY)
        JR GT,0x003FF2
        SUB XDE,(XBC)
        SUB XIX,(XHL)
        SUB XIZ,(XIY)
        JR UGT,0x00400A
        RES 2,(XBC)
        RES 4,(XHL)
        RES 6,(XIY)
        JR NOV,0x004022
        AND D,(0xC3C2)
        XOR DE,(0xD1)
        XOR IY,(XBC')
        JR NZ,0x004052
        OR XIX,(0xE3E2)
        RET LE
        RET MI
