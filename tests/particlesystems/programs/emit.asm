; Particle scripts for scrun --particles. Native slots follow the .native
; lines; every call passes all the cells its native reads.
.native pTimeStep
.native pSource
.native pVertex
.native pShade

; pTimeStep(500); pSource(4000, PDPoint): two particles at the origin.
.public main
	proc
	push.c 1f4
	push.c 4
	sysreq.c 0
	stack 8
	push.c 0
	push.c 0
	push.c 0
	push.c 0
	push.c 0
	push.c 0
	push.c 0
	push.c 0
	push.c 0
	push.c 0
	push.c fa0
	push.c 2c
	sysreq.c 1
	stack 30
	zero.pri
	retn

; place(x, y, z): pVertex(x, y, z)
.public place
	proc
	push.s 14
	push.s 10
	push.s c
	push.c c
	sysreq.c 2
	stack 10
	const.pri 3
	retn

; pSource(1000, PDBox, 0, 0, 0, 1000, 1000, 1000) at the initial time step
; of 1: one particle, its position from the generator's draws 2 to 4.
.public box
	proc
	push.c 0
	push.c 0
	push.c 0
	push.c 3e8
	push.c 3e8
	push.c 3e8
	push.c 0
	push.c 0
	push.c 0
	push.c 4
	push.c 3e8
	push.c 2c
	sysreq.c 1
	stack 30
	zero.pri
	retn

; pVertex(0, 0, 0), then sizes multiplied by 2147483.647 seven times: infinite.
.public blowup
	proc
	push.c 0
	push.c 0
	push.c 0
	push.c c
	sysreq.c 2
	stack 10
	const.alt 7
l.1
	push.alt
	push.c 7fffffff
	push.c 3e8
	push.c 3e8
	push.c 3e8
	push.c 3e8
	push.c 14
	sysreq.c 3
	stack 18
	pop.alt
	dec.alt
	zero.pri
	jneq 1
	zero.pri
	retn
