; The calling convention: arguments from FRAME + 12 on, the argument byte count
; at FRAME + 8; "retn" removes both, "ret" leaves them to the caller.

.public sum
	proc
	load.s.pri c
	load.s.alt 10
	add
	retn
; run: sum 3 4 => 0 7
; run: sum -5 2 => 0 -3

.public argbytes
	proc
	load.s.pri 8
	retn
; run: argbytes 1 2 3 => 0 12
; run: argbytes => 0 0

.public fib
	proc
	load.s.pri c
	const.alt 2
	jsless 1
	add.c ffffffff
	push.pri
	push.c 4
	call fib
	push.pri
	load.s.pri c
	add.c fffffffe
	push.pri
	push.c 4
	call fib
	pop.alt
	add
l.1
	retn
; run: fib 10 => 0 55
; run: fib 1 => 0 1

; main returns 100 * (STACK is back after the call) + sum(3, 4)
.public main
	proc
	stack fffffffc
	push.c 4
	push.c 3
	push.c 8
	call sum
	stor.s.pri fffffffc
	lctrl 4
	addr.alt fffffffc
	eq
	smul.c 64
	load.s.alt fffffffc
	add
	stack 4
	retn
; run: main => 0 107

; call.pri to a helper that returns with "ret"; its address is taken from
; "lctrl 6", which yields the address of the next instruction
.public viapri
	proc
	lctrl 6
	add.c 14
	call.pri
	jump 2
	proc
	const.pri 2a
	ret
l.2
	retn
; run: viapri => 0 42
