; Recursive Fibonacci of 32.
.public fib
	proc
	load.s.pri c            ; n
	const.alt 2
	jsless 1                ; n < 2: return n
	add.c ffffffff
	push.pri
	push.c 4
	call fib                ; fib(n - 1)
	push.pri
	load.s.pri c
	add.c fffffffe
	push.pri
	push.c 4
	call fib                ; fib(n - 2)
	pop.alt
	add
l.1
	retn

.public main
	proc
	push.c 20
	push.c 4
	call fib
	retn
