// Snow over the avenue. The emitter rides with the camera: flakes are born in
// a box ahead of it, drift down on a wind across the street, flutter, and go
// once the camera has passed them. A flake is born dark and takes on its
// white as its alpha runs down; the sprite adds colour times alpha, so it
// comes up out of the night, shows and fades again before it goes. Each
// cut-away opens in a full fall already lit, which thins over its first
// second into the steady fall.
new last = 2147483647;  // the frame time of the call before: a smaller one opens a cut

public shader(x, y, z, t)
{
    // Passed, or drifted out of the camera's way.
    pSink(0, PDBox, x - 420000, y - 320000, z - 20000, x + 420000, y + 400000, z + 800000);
    pKillOld(1800);

    pSizeD(PDLine, 3000, 3000, 3000, 6000, 6000, 6000);
    pVelocityD(PDBox, -14000, -46000, -9000, 22000, -24000, 9000);
    pVertexBTracks(1);
    if (t < last) {
        // A cut opens (the city replays its start each time): the box full
        // of flakes already lit, of ages spread so that they go one by one
        // over the first second, making room for the steady fall.
        pColorD(1600, PDBox, 450, 500, 560, 700, 740, 800);
        pStartingAge(900, 450);
        pSource(90000000, PDBox, x - 280000, y - 200000, z + 30000, x + 280000, y + 150000, z + 700000);
    }
    last = t;
    pColor(0, 0, 0, 3000);
    pStartingAge(0, 0);
    pSource(4000000, PDBox, x - 280000, y - 200000, z + 30000, x + 280000, y + 150000, z + 700000);

    pRandomAccel(PDSphere, 0, 0, 0, 90000, 0);
    pSpeedLimit(15000, 60000);
    // Towards the night's white, alpha running down: in, shown, out.
    pTargetColor(820, 860, 940, 0, 3000);
    pMove();
}
