        .org 0x4000
        LD (XWA),0x01
        PUSH SR
        POP SR
        MAX
        HALT
        EI 177
        RCF
        SCF
        CCF
        ZCF
        PUSH A
        POP A
        EX F,F'
        LDA WA,XDE
        LD A,0x22
        LD C,0x24
        LD E,0x26
        LDA XWA,XHL
        LD BC,0x3332
        LD IX,0x3635
        LD (XIX),W
        LD XBC,0x45444342
        LD XIZ,0x525150B5
        LD (XIZ),XWA
        JR LT,0x004096
        JR ULE,0x00409A
        JR MI,0x00409E
        JRL LT,0x00B3AF
        JRL OV,0x00B6B5
        ANDCF 1,(XWA -128)
        ADD C,(XDE)
        ADD E,(XIX)
        SBC (XIZ),A
        ADC BC,(XWA)
        ADC HL,(XDE)
        ADC IY,(XIX)
        SBC (XIZ),DE
        SUB XBC,(XWA)
        SUB XHL,(XDE)
        SUB XIY,(XIX)
        SBC (XIZ),XHL
        RES 1,(XWA)
        RES 3,(XDE)
        RES 5,(XIX)
        SET 4,(XIZ)
        AND B,(0xC1)
        JP LT,XIY -48
        XOR IZ,(0xD5D4D3)
        CALL LT,XIZ -32
        OR XIZ,(0xE5E4E3)
        RET LT
        RET Z
