// Droplets running off the hand as it rises from the sea. The emitter is the
// wrist: drops gather over the forearm above the water and round the palm,
// slide and fall back, and vanish into the sea. They thin as the hand dries
// and come again when the fist springs open. SeaLevel comes from the world.
public shader(x, y, z, t)
{
    // Back in the water (drops born under it go at once).
    pSink(1, PDPlane, 0, SeaLevel, 0, 0, -1000, 0);
    pKillOld(3000);

    new frame = t / 1000;
    new rate = 80000;
    if (frame < 110)
        rate = 1200000;
    else if (frame < 240)
        rate = 1200000 - (frame - 110) * 8000;
    else if (frame < 275)
        rate = 900000;

    pColorD(1000, PDBox, 760, 940, 880, 940, 1000, 1000);
    pSizeD(PDLine, 5000, 5000, 5000, 11000, 11000, 11000);
    pVelocityD(PDBlob, 0, -30000, 0, 18000);
    pStartingAge(0, 400);
    pVertexBTracks(1);
    // Over the forearm's skin, and round the palm and fingers.
    pSource(rate * 2 / 3, PDCylinder, x, y, z, x, y - 300000, z, 27000, 23000);
    pSource(rate / 3, PDBlob, x, y + 75000, z, 30000);

    // Slow drops cling a moment before they run.
    pDamping(150, 150, 150, 0, 40000);
    pGravity(0, -1500000, 0);
    pMove();
}
