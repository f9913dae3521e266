; Varnel demo cartridge.
;
; What it shows: a large title made from the system font, two scroll planes
; moving at different speeds (the front plane is split by a timer interrupt,
; so the title and the help text stay put), a ship of four chained sprites
; flown with the D-pad, floating orbs, palette changes on A and B, the plane
; order swapped by Option, and a Z80 sound program that plays a tune and
; answers the main CPU.
;
; Screen layout (rows of 8 lines):
;   0-3    title band: front plane unscrolled, stars of the back plane behind
;   4      empty: the timer moves the front plane here
;   5-14   scenery: back plane (stars, mountains, fields) scrolls slowly,
;          front plane (hills, trees, ground) scrolls fast
;   15     empty: the timer puts the front plane back here and switches
;          the backdrop to the help panel's colour
;   16-18  help text
;
; Main code runs in register bank 0. Interrupt handlers save what they use.

        .cartridge
        .title "VARNEL DEMO"
        .start main

        .include "tiles.inc"

; ---- hardware --------------------------------------------------------------
TIMER_RUN       = 0x20          ; bits 0-3 run timers 0-3, bit 7 the prescaler
TIMER0_COMPARE  = 0x22
TIMER01_CLOCK   = 0x24          ; bits 1-0: timer 0 clock, 0 = one tick per line
TIMER0_PRIORITY = 0x73          ; bits 2-0
WATCHDOG        = 0x6F
Z80_ENABLE      = 0xB8          ; word: 0x5555 runs the Z80, 0xAAAA stops it
Z80_LINK        = 0xBC          ; the byte both CPUs read and write
Z80_NMI         = 0xBA          ; any write: an NMI for the Z80
PAD             = 0x6F82        ; 1 = pressed
PAD_UP          = 0
PAD_DOWN        = 1
PAD_LEFT        = 2
PAD_RIGHT       = 3
PAD_A           = 4
PAD_B           = 5
PAD_OPTION      = 6
VECTOR_VBLANK   = 0x6FCC
VECTOR_TIMER0   = 0x6FD4
BIOS_SHUTDOWN   = 0xFFFE00 + 4 * 0
BIOS_SYSFONTSET = 0xFFFE00 + 4 * 5
USER_SHUTDOWN   = 0x6F85        ; non-zero: the firmware asks us to power off

WINDOW          = 0x8002        ; x, y, width, height
BACKDROP_SELECT = 0x8118
PLANE_ORDER     = 0x8030        ; bit 7: back plane (2) in front of plane 1
FRONT_SCROLL_X  = 0x8032
BACK_SCROLL_X   = 0x8034
SPRITE_PALETTES = 0x8200
FRONT_PALETTES  = 0x8280
BACK_PALETTES   = 0x8300
BACKDROP_COLOUR = 0x83E0
SPRITES         = 0x8800        ; 64 x (attribute word, x, y)
SPRITE_PALETTE  = 0x8C00        ; one byte per sprite
FRONT_MAP       = 0x9000
BACK_MAP        = 0x9800
CHARACTERS      = 0xA000
SOUND_RAM       = 0x7000

SPRITE_SHOW     = 0x1800        ; priority class 3
CHAIN_X         = 0x0400
CHAIN_Y         = 0x0200

; ---- layout ------------------------------------------------------------------
TITLE_TILE      = 0x100         ; the large letters, four tiles each
DEMO_TILE       = 0x120         ; tiles.txt is loaded here (demo_tile_base in CMakeLists.txt)
SPLIT_TOP       = 38            ; timer 0 ticks from the frame start to row 4
SPLIT_BOTTOM    = 84            ; and from there to row 15
PANEL_COLOUR    = 0x0201        ; backdrop behind the help text
SHIP_X_MIN      = 0
SHIP_X_MAX      = 144
SHIP_Y_MIN      = 40
SHIP_Y_MAX      = 88            ; the ship stays above the ground rows
SHIP_SPEED      = 2
SHIP_START_X    = 24
SHIP_START_Y    = 48
ORB_COUNT       = 4
FIRST_SHIP_SPRITE = 4
NOTE_SPRITE     = 8

; map entry: tile number, palette in bits 9-12
.equ PAL_TITLE,  0 << 9
.equ PAL_WHITE,  1 << 9
.equ PAL_YELLOW, 2 << 9
.equ PAL_HILLS,  3 << 9
.equ PAL_GROUND, 4 << 9
.equ PAL_STARS,  0 << 9
.equ PAL_PEAKS,  1 << 9
.equ PAL_FIELDS, 2 << 9

; ---- work RAM ----------------------------------------------------------------
frame_count     = 0x4000        ; word, counted by the vertical-blank handler
frame_ready     = 0x4002        ; set by the vertical-blank handler
split_phase     = 0x4003        ; 0: next timer match is the top split
front_scroll    = 0x4004        ; scenery scroll of the front plane
back_scroll     = 0x4005
plane_order     = 0x4006        ; 0 or 0x80, written to PLANE_ORDER each frame
ship_x          = 0x4007
ship_y          = 0x4008
ship_scheme     = 0x4009        ; 0-3
sky_theme       = 0x400A        ; 0-3
pad_before      = 0x400B
pressed         = 0x400C        ; buttons that went down this frame
sound_request   = 0x400D        ; command for the Z80, 0 = none
z80_answered    = 0x400E        ; 1 once the Z80 has said it is ready
note_flash      = 0x400F        ; frames left of the sound icon's flash
orb_phase       = 0x4010
VARIABLES_SIZE  = 0x20

; ==============================================================================
main:
        EI 7                            ; no interrupts while setting up
        LD XSP,0x00006C00
        LDF 0
        CALL stop_z80
        CALL clear_video
        CALL clear_variables
        CALL load_font
        CALL build_title
        CALL load_tiles
        CALL load_palettes
        CALL draw_maps
        CALL setup_sprites
        CALL setup_window
        CALL start_z80
        CALL setup_interrupts
        EI 0

; One round per frame: the vertical-blank handler has just set the video
; registers, so the frame's game logic runs in the blanking period.
main_loop:
        HALT
        LD A,(frame_ready)
        CP A,0
        JR Z,main_loop
        LD (frame_ready),0x00
        CALL check_shutdown
        CALL read_pad
        CALL move_ship
        CALL handle_buttons
        CALL move_orbs
        CALL advance_scroll
        CALL talk_to_z80
        JR T,main_loop

; ---- set-up ------------------------------------------------------------------
stop_z80:
        LD.w (Z80_ENABLE),0xAAAA
        RET

clear_video:
        LD XDE,0x00008800               ; sprites and their palettes
        LD BC,0x0480
        CALL clear_bytes
        LD XDE,0x00009000               ; both maps and all character RAM
        LD BC,0x3000
        JR T,clear_bytes

clear_variables:
        LD XDE,frame_count
        LD BC,VARIABLES_SIZE
        ; falls through

; Zero BC bytes at XDE (BC >= 2).
clear_bytes:
        LD (XDE),0x00
        LD XHL,XDE
        INC 1,XDE
        DEC 1,BC
        LDIR (XDE+),(XHL+)
        RET

; The firmware writes its font to tiles 0-255: glyph pixels colour 3, the
; rest transparent. It is called through its vector with bank 3 selected;
; PUSH SR / POP SR give back our bank and interrupt mask.
load_font:
        PUSH SR
        LDF 3
        LD A,0x03                       ; RA3: background 0, glyph 3
        LD W,0x05                       ; RW3: the function number
        LD XIX,(BIOS_SYSFONTSET)
        CALL T,XIX
        POP SR
        RET

load_tiles:
        LD XDE,CHARACTERS + 16 * DEMO_TILE
        LD XHL,demo_tiles
        LD BC,16 * TILE_COUNT
        LDIR (XDE+),(XHL+)
        RET

load_palettes:
        LD XDE,SPRITE_PALETTES
        LD XHL,sprite_palettes
        LD BC,sprite_palettes_end - sprite_palettes
        LDIR (XDE+),(XHL+)
        LD XDE,FRONT_PALETTES
        LD XHL,front_palettes
        LD BC,front_palettes_end - front_palettes
        LDIR (XDE+),(XHL+)
        LD.w (BACKDROP_COLOUR + 2),PANEL_COLOUR
        CALL apply_ship_scheme
        JP apply_sky_theme

setup_window:
        LD (WINDOW),0x00
        LD (WINDOW + 1),0x00
        LD (WINDOW + 2),160
        LD (WINDOW + 3),152
        LD (BACKDROP_SELECT),0x80       ; backdrop colour 0 of 0x83E0
        LD (PLANE_ORDER),0x00
        LD (0x8020),0x00                ; no sprite offset
        LD (0x8021),0x00
        RET

; Vertical blank every frame; timer 0 counts lines (clock 0) for the split.
setup_interrupts:
        LD XWA,vblank_handler
        LD (VECTOR_VBLANK),XWA
        LD XWA,timer0_handler
        LD (VECTOR_TIMER0),XWA
        LD (TIMER_RUN),0x80             ; timer 0 stopped, counter cleared
        LD A,(TIMER01_CLOCK)
        AND A,0xFC
        LD (TIMER01_CLOCK),A
        LD (TIMER0_COMPARE),SPLIT_TOP
        LD (TIMER0_PRIORITY),0x04
        RET

; ---- the large title ---------------------------------------------------------
; Each glyph of the font becomes a 16 x 16 letter: every font pixel doubled,
; colour 3 on the upper half, colour 2 on the lower, and a shadow in colour 1
; one font pixel to the right and below. With a blank font the title is blank.
build_title:
        LD XIX,title_text
        LD XIY,CHARACTERS + 16 * TITLE_TILE
bt_letter:
        LD A,(XIX++1)
        CP A,0
        RET Z
        EXTZ WA
        SLL 4,WA
        EXTZ XWA
        ADD XWA,CHARACTERS
        LD XIZ,XWA                      ; the glyph's rows
        LD E,0x00                       ; the row above, for the shadow
        LD D,0x00                       ; row number
bt_row:
        LD WA,(XIZ++2)
        CALL row_mask                   ; C = this row's opaque pixels
        LD B,E
        SRL 1,B                         ; row above, one pixel to the right ...
        LD E,C
        LD A,C
        CPL A
        AND B,A                         ; ... where the glyph itself is clear
        LD W,0x0F                       ; colour 3 doubled (two pixels)
        CP D,4
        JR C,bt_colour
        LD W,0x0A                       ; colour 2 doubled
bt_colour:
        CALL expand_row                 ; XHL = 8 doubled pixels
        ; destination: tile row 2r of the upper tiles, 2(r-4) of the lower
        LD A,D
        EXTZ WA
        SLL 2,WA
        CP D,4
        JR C,bt_upper
        ADD WA,16
bt_upper:
        EXTZ XWA
        ADD XWA,XIY
        LD XBC,XHL
        SRL 16,XBC                      ; left half
        LD (XWA),BC
        LD (XWA+2),BC
        LD (XWA+16),HL                  ; right half
        LD (XWA+18),HL
        INC 1,D
        CP D,8
        JR NZ,bt_row
        ADD XIY,64                      ; next letter's four tiles
        JR T,bt_letter

; WA = a row of 8 pixels -> C: bit 7 - k set where pixel k is opaque.
row_mask:
        LD C,0x00
        LD B,0x08
rm_pixel:
        SLL 1,C
        CP WA,0x3FFF                    ; top two bits clear?
        JR ULE,rm_clear
        OR C,0x01
rm_clear:
        SLL 2,WA
        DJNZ B,rm_pixel
        RET

; C = glyph pixels, B = shadow pixels, W = glyph colour doubled (4 bits)
; -> XHL = 8 pixels of 4 bits each (each one two screen pixels wide).
expand_row:
        PUSH DE
        LD XHL,0x00000000
        LD D,0x08
er_pixel:
        SLL 4,XHL
        BIT 7,C
        JR Z,er_no_glyph
        OR L,W
        JR T,er_next
er_no_glyph:
        BIT 7,B
        JR Z,er_next
        OR L,0x05                       ; colour 1 doubled
er_next:
        SLL 1,C
        SLL 1,B
        DJNZ D,er_pixel
        POP DE
        RET

; ---- maps --------------------------------------------------------------------
draw_maps:
        ; the large title: letter i is tiles 4i..4i+3 at columns 4+2i, rows 1-2
        LD XDE,FRONT_MAP + 2 * (32 * 1 + 4)
        LD WA,TITLE_TILE | PAL_TITLE
        LD B,6
dm_letter:
        LD (XDE),WA                     ; upper left
        INC 1,WA
        LD (XDE+2),WA                   ; upper right
        INC 1,WA
        LD (XDE+64),WA                  ; lower left
        INC 1,WA
        LD (XDE+66),WA                  ; lower right
        INC 1,WA
        ADD XDE,4
        DJNZ B,dm_letter

        LD XHL,subtitle
        LD XDE,FRONT_MAP + 2 * (32 * 3 + 3)
        LD W,PAL_WHITE >> 8
        CALL print

        LD XHL,help_1_key
        LD XDE,FRONT_MAP + 2 * (32 * 16 + 1)
        LD W,PAL_YELLOW >> 8
        CALL print
        LD XHL,help_1
        LD W,PAL_WHITE >> 8
        CALL print
        LD XHL,help_2_key
        LD XDE,FRONT_MAP + 2 * (32 * 17 + 1)
        LD W,PAL_YELLOW >> 8
        CALL print
        LD XHL,help_2
        LD W,PAL_WHITE >> 8
        CALL print
        LD XHL,help_3_key
        LD XDE,FRONT_MAP + 2 * (32 * 18 + 1)
        LD W,PAL_YELLOW >> 8
        CALL print
        LD XHL,help_3
        LD W,PAL_WHITE >> 8
        CALL print

        LD XHL,front_scenery
        LD XDE,FRONT_MAP + 2 * 32 * 10
        LD XIX,front_legend
        LD B,front_scenery_rows
        CALL draw_art
        LD XHL,back_scenery
        LD XDE,BACK_MAP
        LD XIX,back_legend
        LD B,back_scenery_rows
        JR T,draw_art

; Text at XHL (ending in 0) into the map at XDE; W = palette << 1.
; The font's tile number is the character code. Leaves XDE after the text.
print:
        LD A,(XHL++1)
        CP A,0
        RET Z
        LD (XDE++2),WA
        JR T,print

; B rows of 32 characters at XHL into the map at XDE, each character looked
; up in the legend at XIX (character, 0, map entry word; ends with 0).
; Characters not in the legend leave the entry empty.
draw_art:
        LD C,32
da_column:
        LD A,(XHL++1)
        LD XIY,XIX
da_search:
        LD W,(XIY)
        CP W,0
        JR Z,da_empty
        CP A,W
        JR Z,da_found
        ADD XIY,4
        JR T,da_search
da_empty:
        LD.w (XDE++2),0x0000
        JR T,da_next
da_found:
        LD IZ,(XIY+2)
        LD (XDE++2),IZ
da_next:
        DEC 1,C
        JR NZ,da_column
        DJNZ B,draw_art
        RET

; ---- sprites -----------------------------------------------------------------
; Sprites 0-3: orbs; 4-7: the ship (4 placed, 5-7 chained to it); 8: the
; sound icon, shown once the Z80 has answered.
setup_sprites:
        LD XDE,SPRITES
        LD B,ORB_COUNT
ss_orb:
        LD.w (XDE),TILE_orb | SPRITE_SHOW
        ADD XDE,4
        DJNZ B,ss_orb
        LD XDE,SPRITES + 4 * FIRST_SHIP_SPRITE
        LD XHL,ship_sprites
        LD BC,16
        LDIR (XDE+),(XHL+)
        LD.w (SPRITES + 4 * NOTE_SPRITE),TILE_note     ; hidden until the Z80 answers
        LD (SPRITES + 4 * NOTE_SPRITE + 2),148
        LD (SPRITES + 4 * NOTE_SPRITE + 3),2
        LD XDE,SPRITE_PALETTE
        LD XHL,sprite_palette_numbers
        LD BC,9
        LDIR (XDE+),(XHL+)
        LD (ship_x),SHIP_START_X
        LD (ship_y),SHIP_START_Y

place_ship:
        LD A,(ship_x)
        LD (SPRITES + 4 * FIRST_SHIP_SPRITE + 2),A
        LD A,(ship_y)
        LD (SPRITES + 4 * FIRST_SHIP_SPRITE + 3),A
        RET

; ---- per frame ---------------------------------------------------------------
; Power button or low battery: hand over to the firmware's SHUTDOWN, which
; does not return on the console.
check_shutdown:
        LD A,(USER_SHUTDOWN)
        CP A,0
        RET Z
        PUSH SR
        LDF 3
        LD W,0x00                       ; RW3: the function number
        LD XIX,(BIOS_SHUTDOWN)
        CALL T,XIX
        POP SR
        RET

read_pad:
        LD A,(PAD)
        LD W,(pad_before)
        LD (pad_before),A
        CPL W
        AND W,A                         ; down now, up before
        LD (pressed),W
        RET

; D-pad moves the ship, kept inside the sky.
move_ship:
        LD C,(pad_before)
        LD A,(ship_x)
        BIT PAD_LEFT,C
        JR Z,ms_right
        CP A,SHIP_X_MIN + SHIP_SPEED
        JR C,ms_right
        SUB A,SHIP_SPEED
ms_right:
        BIT PAD_RIGHT,C
        JR Z,ms_x_done
        CP A,SHIP_X_MAX
        JR NC,ms_x_done
        ADD A,SHIP_SPEED
ms_x_done:
        LD (ship_x),A
        LD A,(ship_y)
        BIT PAD_UP,C
        JR Z,ms_down
        CP A,SHIP_Y_MIN + SHIP_SPEED
        JR C,ms_down
        SUB A,SHIP_SPEED
ms_down:
        BIT PAD_DOWN,C
        JR Z,ms_y_done
        CP A,SHIP_Y_MAX
        JR NC,ms_y_done
        ADD A,SHIP_SPEED
ms_y_done:
        LD (ship_y),A
        JP place_ship

; A: next ship colours; B: next sky; Option: swap the planes. A and B also
; ask the Z80 for a short sound.
handle_buttons:
        LD C,(pressed)
        BIT PAD_A,C
        JR Z,hb_b
        LD A,(ship_scheme)
        INC 1,A
        AND A,3
        LD (ship_scheme),A
        CALL apply_ship_scheme
        LD (sound_request),0x01
hb_b:
        BIT PAD_B,C
        JR Z,hb_option
        LD A,(sky_theme)
        INC 1,A
        AND A,3
        LD (sky_theme),A
        CALL apply_sky_theme
        LD (sound_request),0x02
hb_option:
        BIT PAD_OPTION,C
        RET Z
        LD A,(plane_order)
        XOR A,0x80
        LD (plane_order),A
        RET

apply_ship_scheme:
        LD A,(ship_scheme)
        EXTZ WA
        SLL 3,WA
        EXTZ XWA
        ADD XWA,ship_schemes
        LD XHL,XWA
        LD XDE,SPRITE_PALETTES          ; sprite palette 0
        LD BC,8
        LDIR (XDE+),(XHL+)
        RET

; A sky theme: the backdrop colour, then the back plane's three palettes.
apply_sky_theme:
        LD A,(sky_theme)
        EXTZ WA
        SLL 5,WA
        EXTZ XWA
        ADD XWA,sky_themes
        LD XHL,XWA
        LD WA,(XHL)
        LD (BACKDROP_COLOUR),WA
        ADD XHL,8
        LD XDE,BACK_PALETTES
        LD BC,24
        LDIR (XDE+),(XHL+)
        RET

; Orb i follows the tables from its own phase: x at half speed, y at full.
move_orbs:
        LD A,(orb_phase)
        INC 1,A
        LD (orb_phase),A
        LD XDE,SPRITES + 2
        LD B,ORB_COUNT
mo_orb:
        LD C,A                          ; C = phase for this orb
        SRL 1,C
        AND C,63
        LD XIX,orb_x_path
        LD L,(XIX + C)
        LD (XDE),L
        LD C,A
        ADD C,8
        AND C,63
        LD XIX,orb_y_path
        LD L,(XIX + C)
        LD (XDE+1),L
        ADD XDE,4
        ADD A,37                        ; spread the orbs along the path
        DJNZ B,mo_orb
        RET

; Front plane 1 pixel a frame, back plane 1 pixel every 4 frames; the
; vertical-blank handler writes them.
advance_scroll:
        LD A,(front_scroll)
        INC 1,A
        LD (front_scroll),A
        LD WA,(frame_count)
        SRL 2,WA
        LD (back_scroll),A
        RET

; The Z80 sets bit 7 of the link byte when it is ready for a command.
talk_to_z80:
        LD A,(Z80_LINK)
        BIT 7,A
        JR Z,tz_icon
        LD (z80_answered),0x01
        LD A,(sound_request)
        CP A,0
        JR Z,tz_icon
        LD (Z80_LINK),A
        LD (sound_request),0x00
        LD (note_flash),16
tz_icon:
        LD A,(z80_answered)
        CP A,0
        RET Z
        LD.w (SPRITES + 4 * NOTE_SPRITE),TILE_note | SPRITE_SHOW
        ; the icon flashes while a sound plays
        LD A,(note_flash)
        CP A,0
        JR Z,tz_steady
        DEC 1,A
        LD (note_flash),A
tz_steady:
        SRL 1,A
        AND A,1
        ADD A,3                         ; palette 3, or 4 on odd flash steps
        LD (SPRITE_PALETTE + NOTE_SPRITE),A
        RET

; ---- interrupt handlers ------------------------------------------------------
vblank_handler:
        PUSH XWA
        LD (WATCHDOG),0x4E
        LD (Z80_NMI),0x00               ; the Z80's frame clock
        LD A,(plane_order)
        LD (PLANE_ORDER),A
        LD A,(back_scroll)
        LD (BACK_SCROLL_X),A
        LD (FRONT_SCROLL_X),0x00        ; title band unscrolled
        LD (BACKDROP_SELECT),0x80       ; sky colour
        ; restart the line counter for this frame's splits
        LD (TIMER_RUN),0x80
        LD (TIMER0_COMPARE),SPLIT_TOP
        LD (split_phase),0x00
        LD (TIMER_RUN),0x81
        LD WA,(frame_count)
        INC 1,WA
        LD (frame_count),WA
        LD (frame_ready),0x01
        POP XWA
        RETI

; First match: the scenery starts, the front plane scrolls. Second match:
; the help panel: front plane back at 0, backdrop colour 1; the timer stops
; until the next frame.
timer0_handler:
        PUSH XWA
        LD A,(split_phase)
        CP A,0
        JR NZ,t0_bottom
        LD A,(front_scroll)
        LD (FRONT_SCROLL_X),A
        LD (TIMER0_COMPARE),SPLIT_BOTTOM
        LD (split_phase),0x01
        POP XWA
        RETI
t0_bottom:
        LD (FRONT_SCROLL_X),0x00
        LD (BACKDROP_SELECT),0x81       ; the help panel's colour
        LD (TIMER_RUN),0x80
        POP XWA
        RETI

; ---- the Z80 -----------------------------------------------------------------
start_z80:
        LD (Z80_LINK),0x00
        LD XDE,SOUND_RAM
        LD XHL,z80_program
        LD BC,z80_program_end - z80_program
        LDIR (XDE+),(XHL+)
        LD.w (Z80_ENABLE),0x5555
        RET

        .include "z80_sound.s"

; ---- data --------------------------------------------------------------------
title_text:     .asciz "VARNEL"
subtitle:       .asciz "demo cartridge"
help_1_key:     .asciz "D-pad  "
help_1:         .asciz "move ship"
help_2_key:     .asciz "A, B   "
help_2:         .asciz "colours"
help_3_key:     .asciz "Option "
help_3:         .asciz "swap planes"

; Colours are 0x0BGR words. Colour 0 of each palette is never shown.
sprite_palettes:
        .dw 0, 0x0222, 0x0C84, 0x0FFF   ; 0 ship (replaced by its scheme)
        .dw 0, 0x0028, 0x005F, 0x0CEF   ; 1 red orb
        .dw 0, 0x0640, 0x0FB2, 0x0FFD   ; 2 cyan orb
        .dw 0, 0x0000, 0x0000, 0x08FF   ; 3 sound icon
        .dw 0, 0x0000, 0x0000, 0x0FFF   ; 4 sound icon, flashing
sprite_palettes_end:

front_palettes:
        .dw 0, 0x0105, 0x006F, 0x06FF   ; 0 title: shadow, orange, yellow
        .dw 0, 0x0000, 0x0000, 0x0EEE   ; 1 white text
        .dw 0, 0x0000, 0x0000, 0x04EF   ; 2 yellow text
        .dw 0, 0x0140, 0x0280, 0x04C6   ; 3 hills
        .dw 0, 0x0136, 0x0259, 0x03B5   ; 4 ground
front_palettes_end:

ship_schemes:
        .dw 0, 0x0222, 0x0C84, 0x0FFF   ; blue
        .dw 0, 0x0113, 0x033E, 0x0CFF   ; red
        .dw 0, 0x0121, 0x04C4, 0x0FFF   ; green
        .dw 0, 0x0123, 0x00BF, 0x0FFF   ; gold

; 32 bytes each: backdrop colour, 3 unused words, then the back plane's
; stars, mountains and fields palettes.
sky_themes:
        .dw 0x0310, 0, 0, 0             ; night
        .dw 0, 0x0866, 0x0FFF, 0x08FF
        .dw 0, 0x0523, 0x0846, 0x0FEE
        .dw 0, 0x0131, 0x0252, 0x0373
        .dw 0x079E, 0, 0, 0             ; dawn
        .dw 0, 0x0A8C, 0x0DDF, 0x0AFF
        .dw 0, 0x0536, 0x0869, 0x0EDF
        .dw 0, 0x0242, 0x0363, 0x0484
        .dw 0x0EB7, 0, 0, 0             ; day
        .dw 0, 0x0FDC, 0x0FFF, 0x0FFF
        .dw 0, 0x0854, 0x0B87, 0x0FFF
        .dw 0, 0x0262, 0x0383, 0x05A5
        .dw 0x026D, 0, 0, 0             ; dusk
        .dw 0, 0x036B, 0x08BF, 0x0AFF
        .dw 0, 0x0214, 0x0427, 0x0ACF
        .dw 0, 0x0131, 0x0242, 0x0263

; Ship: the first sprite is placed, the next three are chained to it.
ship_sprites:
        .dw TILE_ship_top_left | SPRITE_SHOW
        .db SHIP_START_X, SHIP_START_Y
        .dw TILE_ship_top_right | SPRITE_SHOW | CHAIN_X | CHAIN_Y
        .db 8, 0
        .dw TILE_ship_bottom_left | SPRITE_SHOW | CHAIN_X | CHAIN_Y
        .db -8, 8
        .dw TILE_ship_bottom_right | SPRITE_SHOW | CHAIN_X | CHAIN_Y
        .db 8, 0
sprite_palette_numbers:
        .db 1, 2, 1, 2, 0, 0, 0, 0, 3

orb_x_path:
        .db 76, 82, 88, 95, 100, 106, 112, 117, 121, 125, 129, 132, 135, 137, 139, 140
        .db 140, 140, 139, 137, 135, 132, 129, 125, 121, 117, 112, 106, 100, 95, 88, 82
        .db 76, 70, 64, 57, 52, 46, 40, 35, 31, 27, 23, 20, 17, 15, 13, 12
        .db 12, 12, 13, 15, 17, 20, 23, 27, 31, 35, 40, 46, 52, 57, 64, 70
orb_y_path:
        .db 54, 55, 56, 57, 58, 59, 60, 60, 61, 62, 62, 63, 63, 64, 64, 64
        .db 64, 64, 64, 64, 63, 63, 62, 62, 61, 60, 60, 59, 58, 57, 56, 55
        .db 54, 53, 52, 51, 50, 49, 48, 48, 47, 46, 46, 45, 45, 44, 44, 44
        .db 44, 44, 44, 44, 45, 45, 46, 46, 47, 48, 48, 49, 50, 51, 52, 53

; Scenery: one character per map entry, looked up in the plane's legend.
front_legend:
        .db '/', 0
        .dw TILE_hill_up | PAL_HILLS
        .db '\\', 0
        .dw TILE_hill_down | PAL_HILLS
        .db '-', 0
        .dw TILE_hill_top | PAL_HILLS
        .db '#', 0
        .dw TILE_hill_fill | PAL_HILLS
        .db 'T', 0
        .dw TILE_tree_top | PAL_HILLS
        .db 'I', 0
        .dw TILE_tree_foot | PAL_HILLS
        .db '=', 0
        .dw TILE_grass | PAL_GROUND
        .db '%', 0
        .dw TILE_earth | PAL_GROUND
        .db 0, 0

; Front plane rows 10-14 (the hills and the ground).
front_scenery:
        .ascii "............/--\\................"
        .ascii "..T......../####\\...T../-\\...T.."
        .ascii "..I../--\\./######\\..I./###\\..I.."
        .ascii "================================"
        .ascii "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%"
front_scenery_end:
.equ front_scenery_rows, (front_scenery_end - front_scenery) / 32

back_legend:
        .db '.', 0
        .dw TILE_star_dot | PAL_STARS
        .db '+', 0
        .dw TILE_star_cross | PAL_STARS
        .db ':', 0
        .dw TILE_star_pair | PAL_STARS
        .db '*', 0
        .dw TILE_star_big | PAL_STARS
        .db '/', 0
        .dw TILE_mountain_up | PAL_PEAKS
        .db '\\', 0
        .dw TILE_mountain_down | PAL_PEAKS
        .db 'A', 0
        .dw TILE_mountain_snow_up | PAL_PEAKS
        .db 'V', 0
        .dw TILE_mountain_snow_down | PAL_PEAKS
        .db '#', 0
        .dw TILE_mountain_fill | PAL_PEAKS
        .db '~', 0
        .dw TILE_field_top | PAL_FIELDS
        .db '%', 0
        .dw TILE_field | PAL_FIELDS
        .db 0, 0

; Back plane rows 0-14: sky, mountains, fields ('_' is empty).
back_scenery:
        .ascii "_____.________:_________+_______"
        .ascii "_+__________________.________:__"
        .ascii "_________:___*__________________"
        .ascii "___.______________+_______.____*"
        .ascii "______+_______.__________:______"
        .ascii ":___________________*___________"
        .ascii "_____*____.______:__________.___"
        .ascii "__.___________________+_________"
        .ascii "______________.________:_____.__"
        .ascii "___AV___________AV__________AV__"
        .ascii "__/##\\___/\\____/##\\____/\\__/##\\_"
        .ascii "_/####\\_/##\\__/####\\__/##\\/####\\"
        .ascii "############\\/######\\/##########"
        .ascii "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"
        .ascii "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%"
back_scenery_end:
.equ back_scenery_rows, (back_scenery_end - back_scenery) / 32

demo_tiles:
        .incbin "tiles.bin"
