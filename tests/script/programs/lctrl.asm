; The control values of "lctrl". Data: 3 cells; stack and heap: 0x20 cells.
STKSIZE 20
	dump 1 2 3

.public here
	proc
	lctrl 6
	retn
; "here" starts at code address 0: the instruction after "lctrl 6" is at 12
; run: here => 0 12

.public heap
	proc
	lctrl 2
	retn
; run: heap => 0 12

.public top
	proc
	lctrl 3
	retn
; STACKTOP = 12 bytes of data + 128 bytes of stack - the reserved cell
; run: top => 0 136

.public frame
	proc
	lctrl 5
	retn
; no arguments: STACK = 136 - 8 at entry, FRAME = 124 after "proc"
; run: frame => 0 124

.public stack
	proc
	push.c 0
	lctrl 4
	retn
; run: stack => 0 120

.public codestart
	proc
	lctrl 0
	retn
; header (64) + 7 publics of 24 bytes
; run: codestart => 0 232

.public codesize
	proc
	lctrl 1
	move.alt
	lctrl 0
	sub.alt
	retn
; here 16, heap 16, top 16, frame 16, stack 24, codestart 16, codesize 32 bytes
; run: codesize => 0 136
