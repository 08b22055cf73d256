; Publics are found by binary search over names sorted byte-wise; the index
; is the row in the sorted table.
.public c
	proc
	const.pri 3
	retn
.public a
	proc
	const.pri 1
	retn
.public b
	proc
	const.pri 2
	retn
; find: b => 0 1
; find: a => 0 0
; find: c => 0 2
; find: B => 19 2147483647
; find: d => 19 2147483647
; run: #0 => 0 1
; run: #2 => 0 3
; run: #3 => 20 0
; run: #-3 => 20 0
; no function "main"
; run: main => 20 0
