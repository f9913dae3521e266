; Function 2, RTCGET: XHL3 = a 7-byte buffer, filled from the clock registers
; 0x91-0x97: year, month, day, hour, minute, second (BCD), then the leap-year
; count (high nibble) and weekday (low nibble).
;
; Every read of a clock register takes the time afresh, so the copy is made
; between two reads of the seconds and repeated if they differ: the seven
; bytes then all come from the same second (no 12:59:59 read as 12:00:00).
RTCGET:
        PUSH SR
        PUSH XWA
        PUSH XBC
        PUSH XDE
        PUSH XHL
rtcget_copy:
        LD W,(0x96)             ; the second before the copy
        LD XDE,(XSP)            ; the caller's XHL: the buffer
        LD XHL,0x00000091
        LD BC,7
        LDIR (XDE+),(XHL+)
        LD A,(0x96)             ; the second after it
        CP A,W
        JR NZ,rtcget_copy
        POP XHL
        POP XDE
        POP XBC
        POP XWA
        POP SR
        RET
