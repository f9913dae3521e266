; The demo's Z80 sound program, copied to sound RAM (0x7000, Z80 address 0).
;
; The assembler knows only the TLCS-900/H, so this is Z80 machine code as
; bytes, with the Z80 instruction in the comment above each line (encodings
; from the Zilog Z80 manual). Addresses are Z80 addresses: a label minus
; z80_program. Relative jumps are written target - ($ + 2), $ being the
; address of the jump's own opcode.
;
;
; What it does:
;   - silences the sound chip (both ports, 0x4000 and 0x4001);
;   - writes 0x80 to the link byte (its 0x8000): "ready";
;   - plays the song below on tones 1 and 2 forever. It is paced by the main
;     CPU, which gives it an NMI every frame (a write to 0xBA); the NMI
;     handler at 0x0066 counts frames;
;   - once a frame reads the link byte: a command 1 or 2 from the main CPU
;     plays a short blip on tone 3 (higher for 1) and is answered by writing
;     the command with bit 7 set.
;
; Sound chip bytes: 0x80 | r << 4 | d selects register r (0/2/4 tone 1/2/3
; period low 4 bits, 1/3/5/7 volume of tone 1/2/3/noise, 15 = off), then a
; data byte gives the period's upper 6 bits. A period N sounds at
; 3072000 / (32 N) Hz. The chip has two ports: 0x4001 takes the periods and
; the left volumes, 0x4000 the right volumes (its tone-1/2 periods are not
; used), so every song byte and volume goes to both and the tune is heard on
; both sides.

Z80_BLIP        = 0x0E00        ; frames left of the blip, 0 = none
Z80_FRAMES      = 0x0E01        ; counted by the NMI handler
Z80_STACK_TOP   = 0x1000

NOTE_C3 = 0x2DE
NOTE_F3 = 0x226
NOTE_G3 = 0x1EA
NOTE_C5 = 0x0B7
NOTE_E5 = 0x092
NOTE_G5 = 0x07A
NOTE_A5 = 0x06D
NOTE_C6 = 0x05C

z80_program:
        .db 0xF3                                        ; DI
        .db 0xC3, (z_start - z80_program) & 0xFF, (z_start - z80_program) >> 8
                                                        ; JP z_start
        .fill z80_program + 0x66 - $, 0x00
; 0x0066: the NMI, once a frame.
        .db 0xF5                                        ; PUSH AF
        .db 0x3A, Z80_FRAMES & 0xFF, Z80_FRAMES >> 8    ; LD A,(Z80_FRAMES)
        .db 0x3C                                        ; INC A
        .db 0x32, Z80_FRAMES & 0xFF, Z80_FRAMES >> 8    ; LD (Z80_FRAMES),A
        .db 0xF1                                        ; POP AF
        .db 0xED, 0x45                                  ; RETN
z_start:
        .db 0x31, Z80_STACK_TOP & 0xFF, Z80_STACK_TOP >> 8      ; LD SP,0x1000
        .db 0x21, (z_silence - z80_program) & 0xFF, (z_silence - z80_program) >> 8
                                                        ; LD HL,z_silence
        .db 0x06, z_silence_end - z_silence             ; LD B,4
z_quiet:
        .db 0x7E                                        ; LD A,(HL)
        .db 0x32, 0x00, 0x40                            ; LD (0x4000),A
        .db 0x32, 0x01, 0x40                            ; LD (0x4001),A
        .db 0x23                                        ; INC HL
        .db 0x10, (z_quiet - $ - 2) & 0xFF              ; DJNZ z_quiet
        .db 0xAF                                        ; XOR A
        .db 0x32, Z80_BLIP & 0xFF, Z80_BLIP >> 8        ; LD (Z80_BLIP),A
        .db 0x3E, 0x80                                  ; LD A,0x80
        .db 0x32, 0x00, 0x80                            ; LD (0x8000),A   ready
z_tune:
        .db 0x21, (z_song - z80_program) & 0xFF, (z_song - z80_program) >> 8
                                                        ; LD HL,z_song
z_step:
        .db 0x46                                        ; LD B,(HL)   bytes in this step
        .db 0x23                                        ; INC HL
        .db 0x78                                        ; LD A,B
        .db 0xB7                                        ; OR A
        .db 0x28, (z_tune - $ - 2) & 0xFF               ; JR Z,z_tune   end of the song
z_send:
        .db 0x7E                                        ; LD A,(HL)
        .db 0x32, 0x01, 0x40                            ; LD (0x4001),A   periods, left volumes
        .db 0x32, 0x00, 0x40                            ; LD (0x4000),A   right volumes
        .db 0x23                                        ; INC HL
        .db 0x10, (z_send - $ - 2) & 0xFF               ; DJNZ z_send
        .db 0x46                                        ; LD B,(HL)   length in frames
        .db 0x23                                        ; INC HL
z_tick:
        .db 0x3A, Z80_FRAMES & 0xFF, Z80_FRAMES >> 8    ; LD A,(Z80_FRAMES)
        .db 0x4F                                        ; LD C,A
z_wait:
        .db 0x3A, Z80_FRAMES & 0xFF, Z80_FRAMES >> 8    ; LD A,(Z80_FRAMES)
        .db 0xB9                                        ; CP C
        .db 0x28, (z_wait - $ - 2) & 0xFF               ; JR Z,z_wait   until the next NMI
        .db 0xCD, (z_listen - z80_program) & 0xFF, (z_listen - z80_program) >> 8
                                                        ; CALL z_listen   (keeps B)
        .db 0x10, (z_tick - $ - 2) & 0xFF               ; DJNZ z_tick
        .db 0x18, (z_step - $ - 2) & 0xFF               ; JR z_step

; Once a frame: end a blip that has run out, then read the link byte once
; (a tight polling loop would flood the sound log with link reads).
z_listen:
        .db 0x3A, Z80_BLIP & 0xFF, Z80_BLIP >> 8        ; LD A,(Z80_BLIP)
        .db 0xB7                                        ; OR A
        .db 0x28, (z_poll - $ - 2) & 0xFF               ; JR Z,z_poll
        .db 0x3D                                        ; DEC A
        .db 0x32, Z80_BLIP & 0xFF, Z80_BLIP >> 8        ; LD (Z80_BLIP),A
        .db 0x20, (z_poll - $ - 2) & 0xFF               ; JR NZ,z_poll
        .db 0x3E, 0xDF                                  ; LD A,0xDF   tone 3 off
        .db 0x32, 0x01, 0x40                            ; LD (0x4001),A
        .db 0x32, 0x00, 0x40                            ; LD (0x4000),A
z_poll:
        .db 0x3A, 0x00, 0x80                            ; LD A,(0x8000)
        .db 0xB7                                        ; OR A
        .db 0xF8                                        ; RET M   our own answer: nothing new
        .db 0xC8                                        ; RET Z   nothing sent yet
        .db 0x57                                        ; LD D,A   the command, 1 or 2
        .db 0x3E, 0xD0                                  ; LD A,0xD0   tone 3 volume 0
        .db 0x32, 0x01, 0x40                            ; LD (0x4001),A
        .db 0x32, 0x00, 0x40                            ; LD (0x4000),A
        .db 0x3E, 0xC8                                  ; LD A,0xC8   tone 3 period, low 4 bits 8
        .db 0x32, 0x01, 0x40                            ; LD (0x4001),A
        .db 0x7A                                        ; LD A,D
        .db 0x87                                        ; ADD A,A
        .db 0x87                                        ; ADD A,A   upper bits 4 x command
        .db 0x32, 0x01, 0x40                            ; LD (0x4001),A
        .db 0x3E, 0x06                                  ; LD A,6   blip length in frames
        .db 0x32, Z80_BLIP & 0xFF, Z80_BLIP >> 8        ; LD (Z80_BLIP),A
        .db 0x7A                                        ; LD A,D
        .db 0xF6, 0x80                                  ; OR 0x80
        .db 0x32, 0x00, 0x80                            ; LD (0x8000),A   answer
        .db 0xC9                                        ; RET

z_silence:
        .db 0x9F, 0xBF, 0xDF, 0xFF                      ; tones 1-3 and noise off
z_silence_end:

; The song: each step is a count n, n sound-chip bytes, then its length in
; frames; a count of 0 starts again.
z_song:
        .db 6, 0x92, 0x80 | (NOTE_C5 & 15), NOTE_C5 >> 4, 0xB4, 0xA0 | (NOTE_C3 & 15), NOTE_C3 >> 4, 8
        .db 2, 0x80 | (NOTE_E5 & 15), NOTE_E5 >> 4, 8
        .db 2, 0x80 | (NOTE_G5 & 15), NOTE_G5 >> 4, 8
        .db 4, 0x80 | (NOTE_C6 & 15), NOTE_C6 >> 4, 0xA0 | (NOTE_F3 & 15), NOTE_F3 >> 4, 16
        .db 2, 0x80 | (NOTE_A5 & 15), NOTE_A5 >> 4, 8
        .db 4, 0x80 | (NOTE_G5 & 15), NOTE_G5 >> 4, 0xA0 | (NOTE_G3 & 15), NOTE_G3 >> 4, 8
        .db 2, 0x80 | (NOTE_E5 & 15), NOTE_E5 >> 4, 8
        .db 4, 0x80 | (NOTE_C5 & 15), NOTE_C5 >> 4, 0xA0 | (NOTE_C3 & 15), NOTE_C3 >> 4, 24
        .db 2, 0x9F, 0xBF, 48                           ; rest: tones 1 and 2 off
        .db 0
z80_program_end:
