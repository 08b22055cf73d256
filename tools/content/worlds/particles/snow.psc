// Snow over the avenue. The emitter rides with the camera: flakes are born in
// a box ahead of it, drift down on a wind across the street, flutter, and go
// once the camera has passed them. Each cut-away opens in a full fall.
public shader(x, y, z, t)
{
    // Passed, or drifted out of the camera's way.
    pSink(0, PDBox, x - 420000, y - 320000, z - 20000, x + 420000, y + 400000, z + 800000);
    pKillOld(5000);

    pColorD(850, PDBox, 760, 830, 930, 930, 960, 1000);
    pSizeD(PDLine, 2000, 2000, 2000, 5000, 5000, 5000);
    pVelocityD(PDBox, -14000, -46000, -9000, 22000, -24000, 9000);
    pStartingAge(0, 0);
    pVertexBTracks(1);
    new rate = 1600000;
    if (t < 1000)
        rate = 90000000;
    pSource(rate, PDBox, x - 280000, y - 200000, z + 30000, x + 280000, y + 150000, z + 700000);

    pRandomAccel(PDSphere, 0, 0, 0, 90000, 0);
    pSpeedLimit(15000, 60000);
    pMove();
}
