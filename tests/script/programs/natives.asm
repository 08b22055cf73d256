; Natives: binding in steps, the parameter cells, a native's error, and calls
; to natives that are not bound or whose parameters do not fit.
.native add2
.native fail
.native argbytes
.native poke

; bind: first => 19
.public useadd
	proc
	push.s 10
	push.s c
	push.c 8
	sysreq.c 0
	stack c
	retn
; run: useadd 2 3 => 0 5

.public usefail
	proc
	push.s c
	push.c 4
	sysreq.c 1
	stack 8
	retn
; fail is not bound yet
; run: usefail 10 => 19 0
; bind: second => 0
; run: usefail 10 => 10 0
; run: usefail 0 => 0 0

.public useargbytes
	proc
	push.c 1
	push.c 2
	push.c 3
	push.c c
	sysreq.c 2
	stack 10
	retn
; run: useargbytes => 0 12

; poke writes through a reference to a local
.public usepoke
	proc
	stack fffffffc
	zero.s fffffffc
	push.c 4d
	addr.pri fffffffc
	push.pri
	push.c 8
	sysreq.c 3
	stack c
	load.s.pri fffffffc
	stack 4
	retn
; run: usepoke => 0 77

; the native refuses an address outside the data memory
.public pokewild
	proc
	push.c 1
	push.c fffffffc
	push.c 8
	sysreq.c 3
	stack c
	retn
; run: pokewild => 5 0

; sysreq.pri with a slot beyond the natives table
.public badslot
	proc
	const.pri 7
	sysreq.pri
	retn
; run: badslot => 19 0

; a byte count that runs past the top of the stack
.public badparams
	proc
	push.c 7ffffff0
	sysreq.c 0
	stack 4
	retn
; run: badparams => 5 0
