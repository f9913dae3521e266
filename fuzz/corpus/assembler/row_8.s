        .org 0x4000
        NORMAL
        PUSH SR
        POP SR
        MAX
        HALT
        EI 129
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        LD W,(XDE)
        LD A,0x22
        LD C,0x24
        LD E,0x26
        EX (XHL),W
        LD BC,0x3332
        LD IX,0x3635
        LD XBC,0x45444342
        LD XIZ,0x52515085
        INC 0,(XIZ)
        JR LT,0x004096
        JR ULE,0x00409A
        JR MI,0x00409E
        JRL LT,0x00B3AF
        JRL OV,0x00B6B5
        ADD A,(XWA -128)
        ADD C,(XDE)
        ADD E,(XIX)
        ADD (XIZ),A
        ADC BC,(XWA)
        ADC HL,(XDE)
        ADC IY,(XIX)
        ADD (XIZ),DE
        SUB XBC,(XWA)
        SUB XHL,(XDE)
        SUB XIY,(XIX)
        ADD (XIZ),XHL
        RES 1,(XWA)
        RES 3,(XDE)
        RES 5,(XIX)
        ORCF 4,(XIZ)
        AND B,(0xC1)
        XOR A,(XIY -48)
        XOR IZ,(0xD5D4D3)
        OR A,(XIZ -32)
        OR XIZ,(0xE5E4E3)
        CP A,(XSP -16)
        RET Z
