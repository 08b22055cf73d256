// Dust turning in a lamp's beam. The emitter is the lamp; the beam is a cone
// from it to the pool of light at (BeamX, BeamY, BeamZ) from the lamp, of
// radius BeamRadius there, lit in (LampR, LampG, LampB). A mote is born
// dark, takes on the lamp's colour as its alpha runs down, and the sprite
// adds colour times alpha: it comes up out of nothing, shines and fades
// before it goes. Motes in the beam shine; a few in the dim air round it
// barely show. They drift slowly and settle. The section opens with the beam
// full of them; at its end, as the room goes dark, no more come.
public shader(x, y, z, t)
{
    // Gone once well out of the light, or faded.
    pSink(0, PDCone, x, y + 20000, z, x + BeamX, y + BeamY, z + BeamZ, BeamRadius * 2, 0);
    pKillOld(9000);

    new inside = 45000, outside = 8000, full = 0;
    if (t < 1000) {
        // The opening: the beam already full, its motes part-way through
        // their lives; a few round it first (the rest fills the beam).
        inside = 90000000;
        outside = 3000000;
        full = 1;
        pStartingAge(3000, 1500);
    } else {
        pStartingAge(0, 0);
    }
    if (t > 400000) {
        inside = 0;
        outside = 0;
    }
    pSizeD(PDLine, 4000, 4000, 4000, 9000, 9000, 9000);
    pVelocityD(PDSphere, 0, 0, 0, 3000, 0);

    if (full)
        pColorD(500, PDBox, LampR / 2, LampG / 2, LampB / 2, LampR, LampG, LampB);
    else
        pColor(0, 0, 0, 500);
    pSource(outside, PDCone, x, y - 20000, z, x + BeamX, y + BeamY, z + BeamZ, BeamRadius * 2, BeamRadius);
    if (full)
        pColorD(1500, PDBox, LampR / 2, LampG / 2, LampB / 2, LampR * 9 / 10, LampG * 9 / 10, LampB * 9 / 10);
    else
        pColor(0, 0, 0, 3000);
    pSource(inside, PDCone, x, y - 20000, z, x + BeamX, y + BeamY, z + BeamZ, BeamRadius, 0);

    pRandomAccel(PDSphere, 0, 0, 0, 12000, 0);
    pGravity(0, -1500, 0);
    pDamping(300, 300, 300);
    pSpeedLimit(0, 9000);
    // Towards the lamp's colour, alpha running down: in, bright, out.
    pTargetColor(LampR, LampG, LampB, 0, 450);
    pMove();
}
