; Function 4, INTLVSET: RB3 = priority level (0-7 kept, 0-5 used), RC3 =
; interrupt number 0-9. Writes the level into that source's priority nibble
; (bits 2-0 of it; bit 3 of the nibble is left alone) and keeps a copy of the
; whole register byte in the system RAM shadow at 0x6C24-0x6C2B, where the
; maker's library expects it. Numbers 10 and above change nothing.
;
; Interrupt numbers and where this machine keeps their priority:
;   0 RTC alarm (INT0)        0x70 bits 2-0
;   1 Z80 (INT5)              0x71 bits 6-4
;   2-5 timers 0-3            0x73, 0x74, 0x79, 0x7A bits 2-0 (the timers
;                             compare their requests with these bits)
;   6-9 micro-DMA 0-3 end     0x73, 0x74, 0x79, 0x7A bits 6-4
INTLVSET:
        PUSH SR
        PUSH XWA
        PUSH XDE
        PUSH XHL
        EI 7                    ; no interrupt between reading and writing back
        CP C,10
        JR NC,intlvset_done
        LD XHL,intlvset_slots
        LD A,C
        SLA 2,A                 ; four bytes per slot
        EXTZ WA
        EXTZ XWA
        ADD XHL,XWA
        LD XDE,0
        LD E,(XHL)              ; the priority register
        LD W,B
        AND W,7
        LD A,(XDE)
        AND A,(XHL+1)           ; keep the other nibble and bit 3 of this one
        BIT 0,(XHL+2)           ; high nibble?
        JR Z,intlvset_low
        SLA 4,W
intlvset_low:
        OR A,W
        LD (XDE),A
        LD E,(XHL+3)            ; its shadow in system RAM, 0x6Cxx
        LD D,0x6C
        LD (XDE),A
intlvset_done:
        POP XHL
        POP XDE
        POP XWA
        POP SR
        RET

; Per interrupt number: register, mask of the bits kept, 1 if the level goes
; in the high nibble, low byte of the shadow address.
intlvset_slots:
        .db 0x70, 0xF8, 0, 0x24 ; 0 RTC alarm
        .db 0x71, 0x8F, 1, 0x25 ; 1 Z80
        .db 0x73, 0xF8, 0, 0x27 ; 2 timer 0
        .db 0x74, 0xF8, 0, 0x28 ; 3 timer 1
        .db 0x79, 0xF8, 0, 0x2A ; 4 timer 2
        .db 0x7A, 0xF8, 0, 0x2B ; 5 timer 3
        .db 0x73, 0x8F, 1, 0x27 ; 6 micro-DMA 0 end
        .db 0x74, 0x8F, 1, 0x28 ; 7 micro-DMA 1 end
        .db 0x79, 0x8F, 1, 0x2A ; 8 micro-DMA 2 end
        .db 0x7A, 0x8F, 1, 0x2B ; 9 micro-DMA 3 end
