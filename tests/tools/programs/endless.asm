; "main" never returns; "three" returns 7 after exactly three instructions;
; "halts" ends with the code a reached limit has, by its own halt.
.public main
	proc
l.1
	inc.pri
	jump 1

.public three
	proc
	const.pri 7
	retn

.public halts
	proc
	const.pri 5
	halt 1b ; 27
