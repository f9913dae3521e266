; Function 5, SYSFONTSET: RA3 = colours, high nibble for background pixels,
; low nibble for glyph pixels (two bits of each are used). Writes the system
; font as tiles 0-255 of character RAM, 0xA000-0xAFFF: tile number =
; character code, 8 rows of one little-endian word, leftmost pixel in bits
; 15-14. Tiles 256-511 are not touched.
;
; A 16-entry table, built on the stack for the two colours, turns four glyph
; pixels (one nibble of a font row) into the byte of their four 2-bit codes;
; each row is then two table look-ups.
SYSFONTSET:
        PUSH SR
        PUSH XWA
        PUSH XBC
        PUSH XDE
        PUSH XHL
        PUSH XIY
        LD C,A
        AND C,3                 ; C = code of glyph pixels
        SRL 4,A
        AND A,3
        LD B,A                  ; B = code of background pixels
        LDA XIY,XSP -16         ; the table, below the saved registers
        LD XSP,XIY
        LD D,0                  ; D = the nibble being expanded
sysfontset_table:
        LD H,D
        LD A,0
        LD E,4
sysfontset_pixel:
        SLA 2,A
        BIT 3,H
        JR Z,sysfontset_background
        OR A,C
        JR T,sysfontset_next
sysfontset_background:
        OR A,B
sysfontset_next:
        SLA 1,H
        DJNZ E,sysfontset_pixel
        LD (XIY + D),A
        INC 1,D
        CP D,16
        JR NZ,sysfontset_table

        LD XHL,system_font_glyphs
        LD XDE,0x0000A000
        LD BC,system_font_glyphs_end - system_font_glyphs
sysfontset_row:
        LD A,(XHL++1)
        LD W,A
        SRL 4,W
        AND A,0x0F
        LD W,(XIY + W)          ; left four pixels: the high byte
        LD A,(XIY + A)          ; right four pixels: the low byte
        LD (XDE++2),WA
        DJNZ BC,sysfontset_row

        LDA XSP,XIY +16
        POP XIY
        POP XHL
        POP XDE
        POP XBC
        POP XWA
        POP SR
        RET
