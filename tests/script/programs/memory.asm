; Data access: "checked" instructions accept only the data and heap below HEAP
; and the stack from STACK up; every other access must stay inside the data
; memory. Either way a bad address stops the run with 5 and STACK and HEAP
; come back. Data: 3 cells (HEAP = 12); stack: 0x40 cells, STACKTOP = 264.
STKSIZE 40
	dump 11 22 7fffffff

.public loadi
	proc
	load.s.pri c
	load.i
	retn
; run: loadi 4 => 0 34
; between HEAP and STACK
; run: loadi 100 => 5 0
; run: loadi -4 => 5 0
; run: loadi 264 => 5 0
; the argument itself, just below STACKTOP
; run: loadi 260 => 0 260

.public bounds9
	proc
	load.s.pri c
	bounds 9
	retn
; run: bounds9 10 => 4 0
; run: bounds9 -1 => 4 0
; run: bounds9 9 => 0 9

.public lodb
	proc
	load.s.pri c
	lodb.i 1
	retn
; run: lodb 0 => 0 17
; run: lodb 1 => 0 0
; run: lodb 100 => 5 0

.public lidx
	proc
	zero.alt
	load.s.pri c
	lidx
	retn
; run: lidx 1 => 0 34
; run: lidx 30 => 5 0

; direct addresses beyond the data memory
.public loadfar
	proc
	load.pri 1000
	retn
.public storneg
	proc
	stor.pri fffffffc
	retn
.public lrefwild
	proc
	lref.pri 8
	retn
.public srefwild
	proc
	sref.alt 8
	retn
.public pushfar
	proc
	push 1000
	retn
.public incfar
	proc
	inc 1000
	retn
.public decneg
	proc
	dec fffffff0
	retn
.public zerofar
	proc
	zero 1000
	retn
.public framefar
	proc
	load.s.pri 1000
	retn
.public incifar
	proc
	const.pri 1000
	inc.i
	retn
; run: loadfar => 5 0
; run: storneg => 5 0
; run: lrefwild => 5 0
; run: srefwild => 5 0
; run: pushfar => 5 0
; run: incfar => 5 0
; run: decneg => 5 0
; run: zerofar => 5 0
; run: framefar => 5 0
; run: incifar => 5 0

; pushes and pops with a STACK moved out of the memory by "sctrl 4"
.public pushwild
	proc
	const.pri 2
	sctrl 4
	push.c 1
	retn
.public popwild
	proc
	lctrl 3
	sctrl 4
	pop.pri
	retn
; run: pushwild => 5 0
; run: popwild => 5 0

; block operations
.public cmpsame
	proc
	zero.pri
	zero.alt
	cmps 4
	retn
.public cmpless
	proc
	const.alt 0
	const.pri 4
	cmps 4
	retn
.public cmpfar
	proc
	zero.pri
	zero.alt
	cmps 1000
	retn
.public movsfar
	proc
	zero.pri
	const.alt fa
	movs 64
	retn
.public fillfar
	proc
	zero.alt
	fill 1000
	retn
; run: cmpsame => 0 0
; run: cmpless => 0 -1
; run: cmpfar => 5 0
; run: movsfar => 5 0
; run: fillfar => 5 0

; these change the data: cell 0 to cell 4, then fill, then a byte store
.public movs
	proc
	zero.pri
	const.alt 4
	movs 4
	load.pri 4
	retn
; run: movs => 0 17
.public fill
	proc
	const.pri 5
	zero.alt
	fill 8
	load.pri 4
	retn
; run: fill => 0 5
.public strb
	proc
	const.pri 1ff
	const.alt 4
	strb.i 1
	load.pri 4
	retn
; run: strb => 0 255

; stack and heap limits
.public heapneg
	proc
	heap fffffffc
	retn
.public heapfull
	proc
	heap 1000
	retn
.public stackup
	proc
	stack 1000
	retn
.public stackdown
	proc
	stack fffff000
	retn
.public deep
	proc
	push.c 0
	call deep
	retn
; run: heapneg => 8 0
; run: heapfull => 3 0
; run: stackup => 7 0
; run: stackdown => 3 0
; run: deep => 3 0
