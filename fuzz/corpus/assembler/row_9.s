        .org 0x4000
        NORMAL
        PUSH SR
        POP SR
        MAX
        HALT
        EI 145
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        LD WA,(XDE)
        LD A,0x22
        LD C,0x24
        LD E,0x26
        EX (XHL),WA
        LD BC,0x3332
        LD IX,0x3635
        MUL XWA,(XIX)
        LD XBC,0x45444342
        LD XIZ,0x52515095
        INC 0,(XIZ)
        JR LT,0x004096
        JR ULE,0x00409A
        JR MI,0x00409E
        JRL LT,0x00B3AF
        JRL OV,0x00B6B5
        ADD BC,(XWA -128)
        ADD C,(XDE)
        ADD E,(XIX)
        ADC (XIZ),A
        ADC BC,(XWA)
        ADC HL,(XDE)
        ADC IY,(XIX)
        ADC (XIZ),DE
        SUB XBC,(XWA)
        SUB XHL,(XDE)
        SUB XIY,(XIX)
        ADC (XIZ),XHL
        RES 1,(XWA)
        RES 3,(XDE)
        RES 5,(XIX)
        LDCF 4,(XIZ)
        AND B,(0xC1)
        XOR BC,(XIY -48)
        XOR IZ,(0xD5D4D3)
        OR BC,(XIZ -32)
        OR XIZ,(0xE5E4E3)
        CP BC,(XSP -16)
        RET Z
