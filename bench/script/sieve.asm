; Sieve of Eratosthenes up to 2,000,000, five times; returns the number of
; primes. The flags are 2,000,001 cells on the heap.
; Locals: base FRAME - 4, round - 8, count - 12, i - 16, p - 20 (address of
; the flag being cleared), step - 24 (4 * i), end - 28 (address of flag n).
STKSIZE 1e8500
.public main
	proc
	stack ffffffe4
	heap 7a1204             ; ALT = the first flag
	stor.s.alt fffffffc
	move.pri
	add.c 7a1200
	stor.s.pri ffffffe4     ; end
	zero.s fffffff8
l.1                             ; one round
	const.pri 1
	load.s.alt fffffffc
	fill 7a1204             ; every flag 1
	zero.s fffffff4
	const.pri 2
	stor.s.pri fffffff0
l.2                             ; for each i from 2 to n
	load.s.pri fffffff0
	load.s.alt fffffffc
	lidx
	jzer 4                  ; not a prime
	inc.s fffffff4
	load.s.pri fffffff0
	const.alt 586
	jsgrtr 4                ; i > 1414: i * i > n
	load.s.pri fffffff0
	move.alt
	smul                    ; i * i
	shl.c.pri 2
	load.s.alt fffffffc
	add
	stor.s.pri ffffffec     ; p = address of flag i * i
	load.s.pri fffffff0
	shl.c.pri 2
	stor.s.pri ffffffe8     ; step = 4 * i
l.3                             ; clear every i-th flag from i * i
	zero.pri
	sref.s.pri ffffffec
	load.s.pri ffffffec
	load.s.alt ffffffe8
	add
	stor.s.pri ffffffec
	load.s.alt ffffffe4
	jsleq 3
l.4
	inc.s fffffff0
	load.s.pri fffffff0
	const.alt 1e8480        ; 2,000,000
	jsleq 2
	inc.s fffffff8
	load.s.pri fffffff8
	const.alt 5
	jsless 1
	load.s.pri fffffff4
	stack 1c
	retn
