; "halt 12" puts the machine to sleep; entry "continue" resumes after the halt
; with the saved registers. Other halts end the run with their code.

; run: continue => 20 0
.public napper
	proc
	const.pri 5
	halt c
	add.c 1
	halt c
	add.c 1
	retn
; run: napper => 12 5
; run: continue => 12 6
; another public may run while one sleeps
; run: other => 0 3
; run: continue => 0 7
; run: continue => 20 0

.public other
	proc
	const.pri 3
	retn

.public exiter
	proc
	const.pri 9
	halt 1
; run: exiter => 1 9

.public quit
	proc
	const.pri 4
	halt 0
; run: quit => 0 4

; a sleeper that fails after continuing is no longer asleep
.public napfail
	proc
	halt c
	zero.alt
	sdiv
	retn
; run: napfail => 12 0
; run: continue => 11 0
; run: continue => 20 0
