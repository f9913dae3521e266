; Functions 0x10-0x1A: the serial link cable. No link partner is ever
; connected in this machine, so every call reports an idle, empty link: bytes
; queued for sending are dropped, nothing is ever received, counts are zero.
; The ring counts at 0x6D00 (send) and 0x6D01 (receive), which link code
; reads directly, stay zero.

; COMINIT: serial channel 0 as a UART, 8N1 at 19200 bps; both rings empty.
COMINIT:
        LD (0x52),0x49          ; SC0MOD: UART, 8 bits, receive enabled
        LD (0x53),0x05          ; BR0CR: 19200 bps
        LD.w (0x6D00),0x0000
        RET

; COMGETDATA: RB3 = the next received byte; with nothing received, 0.
COMGETDATA:
        LD RB3,0
        RET

; COMSENDSTATUS, COMRECIVESTATUS: RWA3 = byte count (low byte) and error
; bits (high byte): always 0.
COMSENDSTATUS:
COMRECIVESTATUS:
        LD RWA3,0
        RET

; COMSENDSTART, COMRECIVESTART, COMONRTS, COMOFFRTS: nothing to start or
; signal. COMCREATEDATA (RB3 = a byte) and COMCREATEBUFDATA (XHL3 = bytes,
; RB3 = count) queue bytes that no partner will read: dropped.
; COMGETBUFDATA (XHL3 = destination, RB3 = count): nothing to copy.
COMSENDSTART:
COMRECIVESTART:
COMONRTS:
COMOFFRTS:
COMCREATEDATA:
COMCREATEBUFDATA:
COMGETBUFDATA:
        RET
