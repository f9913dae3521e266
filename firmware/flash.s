; Functions 6-8, FLASHWRITE, FLASHALLERS and FLASHERS: the cartridge's flash
; chips, programmed and erased with the chips' own command sequences (unlock
; AA at 0x5555 and 55 at 0x2AAA of the chip, then the command) and polled on
; DQ7 until the byte reads back as written, or until DQ5 reports the chip gave
; up. RA3 = chip: 0 is the chip at 0x200000, 1 the one at 0x800000. The chip's
; size comes from its device code (autoselect). Result: RA3 = 0 on success,
; 0xFF for a chip that is not there, a block or range outside it, or a chip
; that failed. Interrupts stay masked meanwhile: a handler in the cartridge
; could not run while its chip is busy with a command.
;
; All three share one frame: SR, XWA, XBC, XDE, XHL, XIX, XIY are saved and
; restored, except the result in RA3.

; FLASHWRITE: RBC3 = size in 256-byte units, XHL3 = source, XDE3 =
; destination offset inside the chip.
FLASHWRITE:
        PUSH SR
        PUSH XWA
        PUSH XBC
        PUSH XDE
        PUSH XHL
        PUSH XIX
        PUSH XIY
        EI 7
        LD XIY,XDE              ; the destination offset
        CALL flash_identify
        JRL C,flash_fail
        EXTZ XBC                ; 256-byte units, as a byte count
        SLL 8,XBC
        JRL Z,flash_success
        LD XWA,XIY              ; the range must lie inside the chip
        ADD XWA,XBC
        JRL C,flash_fail
        CP XWA,XDE
        JRL UGT,flash_fail
        LD XDE,XIX              ; the destination address
        ADD XDE,XIY
flashwrite_byte:
        LD A,(XHL++1)
        LD (XIX +0x5555),0xAA
        LD (XIX +0x2AAA),0x55
        LD (XIX +0x5555),0xA0
        LD (XDE),A
        LD W,A
        CALL flash_wait
        JRL C,flash_fail
        INC 1,XDE
        SUB XBC,1
        JR NZ,flashwrite_byte
        JRL T,flash_success

; FLASHERS: RB3 = block number (64 KiB blocks from 0, then the top 64 KiB of
; the chip as 32K, 8K, 8K and 16K blocks).
FLASHERS:
        PUSH SR
        PUSH XWA
        PUSH XBC
        PUSH XDE
        PUSH XHL
        PUSH XIX
        PUSH XIY
        EI 7
        CALL flash_identify
        JRL C,flash_fail
        CALL flash_block_range
        JRL C,flash_fail
        LD (XIX +0x5555),0xAA
        LD (XIX +0x2AAA),0x55
        LD (XIX +0x5555),0x80
        LD (XIX +0x5555),0xAA
        LD (XIX +0x2AAA),0x55
        LD XDE,XIX
        ADD XDE,XHL
        LD (XDE),0x30
        LD W,0xFF
        CALL flash_wait
        JRL C,flash_fail
        JRL T,flash_success

; FLASHALLERS: the whole chip.
FLASHALLERS:
        PUSH SR
        PUSH XWA
        PUSH XBC
        PUSH XDE
        PUSH XHL
        PUSH XIX
        PUSH XIY
        EI 7
        CALL flash_identify
        JRL C,flash_fail
        LD (XIX +0x5555),0xAA
        LD (XIX +0x2AAA),0x55
        LD (XIX +0x5555),0x80
        LD (XIX +0x5555),0xAA
        LD (XIX +0x2AAA),0x55
        LD (XIX +0x5555),0x10
        LD XDE,XIX
        LD W,0xFF
        CALL flash_wait
        JRL C,flash_fail
flash_success:
        LD A,0
        JRL T,flash_done
flash_fail:
        LD A,0xFF
flash_done:
        LD (XSP +20),A          ; into the saved XWA: RA3 is the result
        POP XIY
        POP XIX
        POP XHL
        POP XDE
        POP XBC
        POP XWA
        POP SR
        RET

; A = chip number. Out: XIX = the chip's base address, XDE = its size in
; bytes; C set when there is no such chip. Uses A.
flash_identify:
        CP A,2
        JR NC,flash_no_chip
        LD XIX,0x00200000
        CP A,0
        JR Z,flash_identify_ask
        LD XIX,0x00800000
flash_identify_ask:
        LD (XIX +0x5555),0xAA
        LD (XIX +0x2AAA),0x55
        LD (XIX +0x5555),0x90
        LD A,(XIX +1)           ; the device code
        LD (XIX),0xF0           ; back to reading the array
        LD XDE,0x00080000
        CP A,0xAB               ; 4 Mbit
        JR Z,flash_identified
        LD XDE,0x00100000
        CP A,0x2C               ; 8 Mbit
        JR Z,flash_identified
        LD XDE,0x00200000
        CP A,0x2F               ; 16 Mbit
        JR Z,flash_identified
flash_no_chip:
        SCF
        RET
flash_identified:
        RCF
        RET

; B = block number, XDE = chip size. Out: XHL = the block's offset, XBC = its
; size; C set when the chip has no such block. Uses XWA, XIY.
flash_block_range:
        LD XWA,XDE
        SRL 16,XWA
        SUB A,1                 ; the number of 64 KiB blocks below the top 64 KiB
        LD C,B
        CP C,A
        JR NC,flash_top_block
        LD XHL,0
        LD L,C
        SLL 16,XHL
        LD XBC,0x00010000
        RCF
        RET
flash_top_block:
        SUB C,A                 ; 0-3 inside the top 64 KiB
        CP C,4
        JR NC,flash_no_chip
        LD A,C
        SLA 2,A
        EXTZ WA
        EXTZ XWA
        LD XIY,flash_top_blocks
        ADD XIY,XWA
        LD XHL,XDE
        SUB XHL,0x00010000
        LD WA,(XIY)
        EXTZ XWA
        ADD XHL,XWA
        LD BC,(XIY +2)
        EXTZ XBC
        RCF
        RET

; Offset in the top 64 KiB and size of its four blocks.
flash_top_blocks:
        .dw 0x0000, 0x8000
        .dw 0x8000, 0x2000
        .dw 0xA000, 0x2000
        .dw 0xC000, 0x4000

; XDE = an address the chip is working on, W = the byte that will read back
; when it is done; XIX = the chip. C set when the chip reports a failure (DQ5),
; after which it is reset. Uses A.
flash_wait:
        LD A,(XDE)
        CP A,W
        JR Z,flash_wait_done
        BIT 5,A
        JR Z,flash_wait
        LD A,(XDE)              ; DQ5 with the data: a last look decides
        CP A,W
        JR Z,flash_wait_done
        LD (XIX),0xF0
        SCF
        RET
flash_wait_done:
        RCF
        RET
