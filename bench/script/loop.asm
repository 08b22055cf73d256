; Sums (i * i) % 7 for i below 50,000,000 (i * i wraps at 32 bits).
; Locals: i at FRAME - 4, sum at FRAME - 8.
.public main
	proc
	stack fffffff8
	zero.s fffffffc
	zero.s fffffff8
l.1
	load.s.pri fffffffc
	move.alt
	smul
	const.alt 7
	sdiv                    ; ALT = (i * i) % 7, rounded towards minus infinity
	load.s.pri fffffff8
	add
	stor.s.pri fffffff8
	inc.s fffffffc
	load.s.pri fffffffc
	const.alt 2faf080       ; 50,000,000
	jsless 1
	load.s.pri fffffff8
	stack 8
	retn
