; Cells that take one to five bytes in the compact encoding come back exact,
; in the data section and as code operands.
	dump 0 40 ffffffff 80000000 3f ffffffc0 ffffffbf 7fffffff

.public get
	proc
	load.s.pri c
	load.i
	retn
; run: get 0 => 0 0
; run: get 4 => 0 64
; run: get 8 => 0 -1
; run: get 12 => 0 -2147483648
; run: get 16 => 0 63
; run: get 20 => 0 -64
; run: get 24 => 0 -65
; run: get 28 => 0 2147483647

.public operand
	proc
	const.pri ffffff00
	add.c 80000000
	retn
; run: operand => 0 2147483392
