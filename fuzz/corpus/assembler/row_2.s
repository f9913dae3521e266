        .org 0x4000
        LD W,0x00
        NORMAL
        PUSH SR
        POP SR
        MAX
        HALT
        EI 33
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        LD B,0x20
        LD A,0x22
        LD C,0x24
        LD E,0x26
        LD C,0x30
        LD BC,0x3332
        LD IX,0x3635
        LD D,0x40
        LD XBC,0x45444342
        LD XIZ,0x52515025
        LD H,0x60
        JR LT,0x004096
        JR ULE,0x00409A
        JR MI,0x00409E
        LD L,0x70
        JRL LT,0x00B3AF
        JRL OV,0x00B6B5
        PUSH WA
        ADD A,(XWA)
        ADD C,(XDE)
        ADD E,(XIX)
        ADC BC,(XWA)
        ADC HL,(XDE)
        ADC IY,(XIX)
        SUB XBC,(XWA)
        SUB XHL,(XDE)
        SUB XIY,(XIX)
        RES 1,(XWA)
        RES 3,(XDE)
        RES 5,(XIX)
        STCF A,(XIZ)
        AND B,(0xC1)
        PUSH IY
        XOR DE,(0xD1)
        XOR IY,(XBC')
        PUSH IZ
        OR XDE,(0xE1)
        OR XIY,(XBC)
        PUSH SP
        RET LE
        RET MI
