; A "main" that is not public still is the main entry; with no publics every
; name is missing.
.function main
	proc
	const.pri 2a
	retn
; find: main => 19 2147483647
; run: main => 0 42
; run: #0 => 20 0
