; Division rounds towards minus infinity and the remainder takes the sign of
; the divisor; the smallest cell divided by -1 wraps instead of trapping.

.public sdiv
	proc
	load.s.pri c
	load.s.alt 10
	sdiv
	retn
.public srem
	proc
	load.s.pri c
	load.s.alt 10
	sdiv
	move.pri
	retn
; run: sdiv -7 2 => 0 -4
; run: srem -7 2 => 0 1
; run: sdiv 7 -2 => 0 -4
; run: srem 7 -2 => 0 -1
; run: sdiv 7 2 => 0 3
; run: srem 7 2 => 0 1
; run: sdiv -7 -2 => 0 3
; run: srem -7 -2 => 0 -1
; run: sdiv -8 2 => 0 -4
; run: srem -8 2 => 0 0
; run: sdiv 0x80000000 -1 => 0 -2147483648
; run: srem 0x80000000 -1 => 0 0
; run: sdiv 5 0 => 11 0

; sdiv.alt divides ALT by PRI
.public sdivalt
	proc
	load.s.alt c
	load.s.pri 10
	sdiv.alt
	retn
.public sremalt
	proc
	load.s.alt c
	load.s.pri 10
	sdiv.alt
	move.pri
	retn
; run: sdivalt -7 2 => 0 -4
; run: sremalt -7 2 => 0 1
; run: sdivalt 7 -2 => 0 -4
; run: sremalt 7 -2 => 0 -1
; run: sdivalt 0x80000000 -1 => 0 -2147483648
; run: sdivalt 5 0 => 11 0

.public udiv
	proc
	load.s.pri c
	load.s.alt 10
	udiv
	retn
.public urem
	proc
	load.s.alt c
	load.s.pri 10
	udiv.alt
	move.pri
	retn
; run: udiv -1 2 => 0 2147483647
; run: urem -1 2 => 0 1
; run: udiv 1 0 => 11 0
; run: urem 1 0 => 11 0

; shift counts are taken modulo 32
.public shl
	proc
	load.s.pri c
	load.s.alt 10
	shl
	retn
.public shr
	proc
	load.s.pri c
	load.s.alt 10
	shr
	retn
.public sshr
	proc
	load.s.pri c
	load.s.alt 10
	sshr
	retn
; run: shl 1 33 => 0 2
; run: shl 1 31 => 0 -2147483648
; run: shr -8 1 => 0 2147483644
; run: sshr -8 1 => 0 -4
; run: sshr -8 32 => 0 -8

; unsigned and signed comparisons of the same bits
.public less
	proc
	load.s.pri c
	load.s.alt 10
	less
	retn
.public sless
	proc
	load.s.pri c
	load.s.alt 10
	sless
	retn
.public jgrtr
	proc
	load.s.pri c
	load.s.alt 10
	jgrtr 1
	zero.pri
	retn
l.1
	const.pri 1
	retn
; run: less -1 1 => 0 0
; run: sless -1 1 => 0 1
; run: jgrtr -1 1 => 0 1
; run: jgrtr 1 -1 => 0 0

; wrapping arithmetic and the small operations
.public wrap
	proc
	load.s.pri c
	load.s.alt 10
	smul
	retn
.public neg
	proc
	load.s.pri c
	neg
	retn
.public sign
	proc
	load.s.pri c
	sign.pri
	retn
.public bits
	proc
	load.s.pri c
	invert
	not
	retn
; run: wrap 65536 65536 => 0 0
; run: wrap 0x7fffffff 2 => 0 -2
; run: neg 0x80000000 => 0 -2147483648
; run: sign 0x80 => 0 -128
; run: sign 0x17f => 0 383
; run: bits -1 => 0 1
; run: bits 0 => 0 0
