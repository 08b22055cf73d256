; Dynamic jumps must land on the start of an instruction inside the code.
; "first" is at code address 0: proc at 0, const.pri at 4 (operand at 8),
; retn at 12.
.public first
	proc
	const.pri 2a
	retn
; run: first => 0 42

.public jumppri
	proc
	load.s.pri c
	jump.pri
; run: jumppri 8 => 6 0
; run: jumppri 2 => 6 0
; run: jumppri 65536 => 6 0
; run: jumppri -4 => 6 0
; jumping to "const.pri" inside "first" runs it to its "retn"
; run: jumppri 4 => 0 42

.public callpri
	proc
	load.s.pri c
	call.pri
	retn
; run: callpri 8 => 6 0

.public setcip
	proc
	load.s.pri c
	sctrl 6
	retn
; run: setcip 9 => 6 0
; run: setcip 4 => 0 42

; a return address overwritten with the middle of an instruction
.public badreturn
	proc
	const.pri 8
	stor.s.pri 4
	retn
; run: badreturn => 6 0

; jrel skips the instruction after it
.public relative
	proc
	const.pri 1
	jrel 8
	const.pri 2
	retn
; run: relative => 0 1

; the last function has no return: running off the end of the code
.public falloff
	proc
	const.pri 1
; run: falloff => 6 0
