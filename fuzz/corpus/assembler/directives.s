COUNT = 3
        .equ LIMIT, COUNT * 2 + 1
        .org 0x100
        .db 1, 2, 'a', LIMIT
        .dw 0x1234, $
        .dl -1
        .ascii "ab\n"
        .asciz "text"
        .align 16, 0xFF
        .fill COUNT, 7
        .include "inc.s"
        .incbin "data.bin", 2, 4
        LD A,(1+2)*3
        LD.w (XIX +4660),(0x5678)
