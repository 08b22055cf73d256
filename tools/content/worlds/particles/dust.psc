// Dust turning in a lamp's beam. The emitter is the lamp; the beam is a cone
// from it to the pool of light at (BeamX, BeamY, BeamZ) from the lamp, of
// radius BeamRadius there, lit in (LampR, LampG, LampB). Motes drift and
// settle slowly, brighten as they enter the light and go when they leave
// it. The section opens with the beam full of them; at its end, as the room
// goes dark, no more come.
public shader(x, y, z, t)
{
    pSink(0, PDCone, x, y, z, x + BeamX, y + BeamY, z + BeamZ, BeamRadius, 0);
    pKillOld(9000);

    new rate = 70000, alpha = 0;
    if (t < 1000) {
        rate = 90000000;
        alpha = 900;
        pStartingAge(2500, 2000);
    } else {
        pStartingAge(0, 1500);
    }
    pColor(LampR, LampG, LampB, alpha);
    pSizeD(PDLine, 1400, 1400, 1400, 3600, 3600, 3600);
    pVelocityD(PDSphere, 0, 0, 0, 6000, 0);
    if (t > 400000)
        rate = 0;
    pSource(rate, PDCone, x, y - 20000, z, x + BeamX, y + BeamY, z + BeamZ, BeamRadius, 0);

    pRandomAccel(PDSphere, 0, 0, 0, 16000, 0);
    pGravity(0, -2500, 0);
    pDamping(300, 300, 300);
    pSpeedLimit(0, 22000);
    pTargetColor(LampR, LampG, LampB, 900, 600);
    pMove();
}
