; Varnel's own open firmware: the 64 KiB system ROM at 0xFF0000-0xFFFFFF.
;
; Games reach its services in two ways, both ending in RET:
;   - SWI 1 with the function number in RW3: the CPU selects bank 3, pushes
;     the return address and jumps through the vector table (SR is not pushed);
;   - a direct CALL through the vector table with bank 3 already selected.
; The table at 0xFFFE00 holds one 32-bit routine address per function number
; 0-0x7F. Arguments and results are bank-3 registers (RA3, RB3, XHL3 ...).
; Every routine keeps every register except its documented results, and
; returns with the caller's interrupt mask and flags (PUSH SR ... POP SR).
; The routines run on the caller's stack, in bank 3, possibly on top of a
; caller that is itself working in bank 3: whatever they use, they save.
;
; Reset does not run any code here: the machine enters the cartridge directly
; with RAM cleared, so the firmware keeps no state of its own apart from the
; RAM variables the games themselves read (see the routines).

        .org 0xFF0000

        .include "power.s"
        .include "clock.s"
        .include "interrupt_level.s"
        .include "system_font.s"
        .include "link.s"

        .include "flash.s"

; Services that only accept their arguments: the alarm (no alarm interrupt is
; wired in this machine), flash protection (the chips' blocks are never
; protected) and the display mode (the video chip always draws in colour).
; Result: RA3 = 0, success.
ALARMSET:
ALARMDOWNSET:
FLASHPROTECT:
GEMODESET:
        LD RA3,0
        RET

; Every function number without a service: returns with everything unchanged.
UNKNOWN_FUNCTION:
        RET

; The system font, 256 glyphs of 8 rows, one byte per row, bit 7 leftmost
; (converted at build time from font.txt).
system_font_glyphs:
        .incbin "system_font.bin"
system_font_glyphs_end:

; ---- the BIOS vector table ----
        .org 0xFFFE00
bios_vectors:
        .dl SHUTDOWN            ; 0x00
        .dl CLOCKGEARSET        ; 0x01
        .dl RTCGET              ; 0x02
        .dl UNKNOWN_FUNCTION    ; 0x03
        .dl INTLVSET            ; 0x04
        .dl SYSFONTSET          ; 0x05
        .dl FLASHWRITE          ; 0x06
        .dl FLASHALLERS         ; 0x07
        .dl FLASHERS            ; 0x08
        .dl ALARMSET            ; 0x09
        .dl UNKNOWN_FUNCTION    ; 0x0A
        .dl ALARMDOWNSET        ; 0x0B
        .dl UNKNOWN_FUNCTION    ; 0x0C
        .dl FLASHPROTECT        ; 0x0D
        .dl GEMODESET           ; 0x0E
        .dl UNKNOWN_FUNCTION    ; 0x0F
        .dl COMINIT             ; 0x10
        .dl COMSENDSTART        ; 0x11
        .dl COMRECIVESTART      ; 0x12
        .dl COMCREATEDATA       ; 0x13
        .dl COMGETDATA          ; 0x14
        .dl COMONRTS            ; 0x15
        .dl COMOFFRTS           ; 0x16
        .dl COMSENDSTATUS       ; 0x17
        .dl COMRECIVESTATUS     ; 0x18
        .dl COMCREATEBUFDATA    ; 0x19
        .dl COMGETBUFDATA       ; 0x1A
        ; 0x1B-0x7F: no service. (Reset without a cartridge patches the top two
        ; bytes of the last entry, 0xFFFFFE-0xFFFFFF, into its idle loop.)
        .dl UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION   ; 0x1B-0x1F
        .dl UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION   ; 0x20
        .dl UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION   ; 0x28
        .dl UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION   ; 0x30
        .dl UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION   ; 0x38
        .dl UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION   ; 0x40
        .dl UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION   ; 0x48
        .dl UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION   ; 0x50
        .dl UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION   ; 0x58
        .dl UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION   ; 0x60
        .dl UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION   ; 0x68
        .dl UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION   ; 0x70
        .dl UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION, UNKNOWN_FUNCTION   ; 0x78
bios_vectors_end:
