// Spray where the swell breaks on the ring's foot. Every swell that runs in
// (one each three seconds, 75 frames) throws up a burst that rises, spreads
// into mist and falls back; between them a thin haze keeps rising.
public shader(x, y, z, t)
{
    pKillOld(2600);
    // Fallen back into the sea.
    pSink(1, PDPlane, x, y - 90000, z, 0, -1000, 0);

    new phase = (t / 1000) % 75;
    new rate = 20000;
    if (phase < 18)
        rate = 360000 - phase * 17000;
    pColorD(1000, PDBox, 960, 990, 980, 1000, 1000, 1000);
    pSizeD(PDLine, 18000, 18000, 18000, 40000, 40000, 40000);
    // Up and outwards, some fast, most slow.
    pVelocityD(PDCone, 0, 0, 0, 0, 420000, 0, 170000, 0);
    pStartingAge(0, 300);
    pSource(rate, PDDisc, x, y + 5000, z, 0, 1000, 0, 75000, 25000);

    pGravity(0, -380000, 0);
    pDamping(650, 800, 650);
    pRandomAccel(PDBlob, 0, 0, 0, 70000);
    // Puffs swell as they spread and thin into the haze.
    pTargetSize(70000, 70000, 70000, 500, 500, 500);
    pTargetColor(1000, 1000, 1000, 0, 600);
    pMove();
}
