; A fountain of 10,000 particles at 50 frames a second: per frame the
; 1,000 that are 0.2 seconds old die and 1,000 are born at the emitter with
; velocities from a shell of radii 0.5 and 1; then gravity and motion.
;   public shader(x, y, z, t)
;   {
;       pKillOld(190);
;       pVelocityD(PDSphere, 0, 0, 0, 1000, 500);
;       pSource(50000000, PDPoint, x, y, z);
;       pGravity(0, -9810, 0);
;       pMove();
;   }
.native pVelocityD
.native pSource
.native pGravity
.native pMove
.native pKillOld
.public shader
	proc
	push.c 0
	push.c be
	push.c 8
	sysreq.c 4
	stack c
	push.c 0
	push.c 0
	push.c 0
	push.c 0
	push.c 1f4
	push.c 3e8
	push.c 0
	push.c 0
	push.c 0
	push.c 5
	push.c 28
	sysreq.c 0
	stack 2c
	push.c 0
	push.c 0
	push.c 0
	push.c 0
	push.c 0
	push.c 0
	push.s 14
	push.s 10
	push.s c
	push.c 0
	push.c 2faf080
	push.c 2c
	sysreq.c 1
	stack 30
	push.c 0
	push.c ffffd9ae
	push.c 0
	push.c c
	sysreq.c 2
	stack 10
	push.c 0
	sysreq.c 3
	stack 4
	zero.pri
	retn
