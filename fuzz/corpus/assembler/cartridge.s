        .cartridge
        .title "FUZZ"
        .start main
        .catalogue 7
        .subnumber 1
        .color
main:   LD XSP,0x6C00
        LDC DMAS0,XWA
        PUSH.w (XWA)
        INC 8,(XWA)
        JP Z,(XHL)
loop:   JR T,loop
