// A fountain of 10,000 particles at 50 frames a second: per frame the 1,000
// that are 0.2 seconds old die and 1,000 are born at the emitter with
// velocities from a shell of radii 0.5 and 1; then gravity and motion.
public shader(x, y, z, t)
{
    pKillOld(190);
    pVelocityD(PDSphere, 0, 0, 0, 1000, 500);
    pSource(50000000, PDPoint, x, y, z);
    pGravity(0, -9810, 0);
    pMove();
}
