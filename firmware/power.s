; Power and clock-speed services.

; Function 0, SHUTDOWN: power off. Blanks the screen (the window shrinks to
; nothing and the colour outside it becomes black), stops the Z80 and the
; sound chip, masks every interrupt and halts for good. Never returns; games
; call it from inside their vertical-blank handler.
SHUTDOWN:
        EI 7
        LD (0x8012),0           ; outside-window colour: entry 0 of the table
        LD.w (0x83F0),0x0000    ; ... which is black
        LD (0x8002),0           ; window at the origin, 0 x 0 pixels
        LD (0x8003),0
        LD (0x8004),0
        LD (0x8005),0
        LD.w (0x00B8),0xAAAA    ; Z80 held, sound chip off
shutdown_halted:
        HALT
        JR T,shutdown_halted

; Function 1, CLOCKGEARSET: RB3 = gear 0-4, RC3 = return to full speed on a
; key press. The machine's timing does not follow the clock gear (video and
; timers run at the full rate whatever the gear), so the call only returns.
CLOCKGEARSET:
        RET
