; "switch" jumps to the first case whose value equals PRI, else to the default.

.public pick
	proc
	load.s.pri c
	switch 1
l.2
	const.pri 1
	retn
l.3
	const.pri 2
	retn
l.4
	const.pri 63
	retn
l.1
	casetbl
	case 3 4
	case 5 2
	case 7 3
	case 5 3
; run: pick 5 => 0 1
; run: pick 7 => 0 2
; run: pick 0 => 0 99
; run: pick -1 => 0 99

; a case table is data: running into it is an invalid instruction
.public fallin
	proc
	jump 1
; run: fallin => 6 0

; a switch without cases always takes the default
.public empty
	proc
	load.s.pri c
	switch 5
l.6
	const.pri 4d
	retn
l.5
	casetbl
	case 0 6
; run: empty 3 => 0 77
