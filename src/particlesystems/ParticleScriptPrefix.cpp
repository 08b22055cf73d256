/*
 * Holds the script text that declares the domain constants and the natives, and counts its lines
 * so that compiler positions can be mapped back to a script's own text. The declarations and the
 * native table are two halves of one contract: arguments travel as cells by position, so the order
 * and number of parameters here must match the table's rows. A default is a raw cell value, which
 * the native scales or passes on according to the argument's kind.
 */
#include "particlesystems/ParticleScriptPrefix.h"

#include <initializer_list>

namespace particlesystems {

// The first three lines keep the blank before their line feed.
const char kPrefixConstants[] =
    "const PDPoint = 0; // Single point \n"
    "const PDLine = 1; // Line segment \n"
    "const PDTriangle = 2; // Triangle \n"
    "const PDPlane = 3; // Arbitrarily-oriented plane\n"
    "const PDBox = 4; // Axis-aligned box\n"
    "const PDSphere = 5; // Sphere\n"
    "const PDCylinder = 6; // Cylinder\n"
    "const PDCone = 7; // Cone\n"
    "const PDBlob = 8; // Gaussian blob\n"
    "const PDDisc = 9; // Arbitrarily-oriented disc\n"
    "const PDRectangle = 10; // Rhombus-shaped planar region\n";

// Real arguments are in thousandths: 1000 means 1.0, 99999999 a radius bound
// of 99999.999 that keeps the range tests active.
const char kPrefixNativesB[] =
    "native pColor(r,g,b,a=1000);\n"
    "native pColorD(alpha,type,a0=0,a1=0,a2=0,a3=0,a4=0,a5=0,a6=0,a7=0,a8=0);\n"
    "native pSize(x,y=1000,z=1000);\n"
    "native pSizeD(type,a0=0,a1=0,a2=0,a3=0,a4=0,a5=0,a6=0,a7=0,a8=0);\n"
    "native pSource(rate,type,a0=0,a1=0,a2=0,a3=0,a4=0,a5=0,a6=0,a7=0,a8=0);\n"
    "native pVelocity(cx,cy,cz);\n"
    "native pVelocityD(type,a0=0,a1=0,a2=0,a3=0,a4=0,a5=0,a6=0,a7=0,a8=0);\n"
    "native pGravity(x,y,z);\n"
    "native pKillOld(age,lessthan=0);\n"
    "native pBounce(fric,res,cutoff,type,a0=0,a1=0,a2=0,a3=0,a4=0,a5=0,a6=0,a7=0,a8=0);\n"
    "native pMove();\n"
    "native pAvoid(mag,ep,la,type,a0=0,a1=0,a2=0,a3=0,a4=0,a5=0,a6=0,a7=0,a8=0);\n"
    "native pCopyVertexB(cp=1,cv=0);\n"
    "native pDamping(dx,dy,dz,vlow=0,vhi=99999999);\n"
    "native pExplosion(cx,cy,cz,vel,mag,stdev,ep=1,age=0);\n"
    "native pFollow(mag=1000,ep=1,maxr=99999999);\n"
    "native pGravitate(mag=1000,ep=1,maxr=99999999);\n"
    "native pJet(cx,cy,cz,mag=1000,ep=1,maxr=99999999);\n";

// The defaults for mag here are 100, which is 0.1, while pFollow, pGravitate and pJet above use
// 1000, which is 1.0. An ep of 1 is 0.001, but track=1 is a flag and is not scaled. A call of
// pSpeedLimit(500) thus reaches the library as 0.5 and about 99999.999. The two blank lines at the
// end are counted by PrefixLines, so removing them moves the reported line numbers.
const char kPrefixNativesC[] =
    "native pMatchVelocity(mag=100,ep=1,maxr=99999999);\n"
    "native pOrbitLine(px,py,pz,ax,ay,az,mag=100,ep=1,maxr=99999999);\n"
    "native pOrbitPoint(px,py,pz,mag=100,ep=1,maxr=99999999);\n"
    "native pRandomAccel(type,a0=0,a1=0,a2=0,a3=0,a4=0,a5=0,a6=0,a7=0,a8=0);\n"
    "native pRandomDisplace(type,a0=0,a1=0,a2=0,a3=0,a4=0,a5=0,a6=0,a7=0,a8=0);\n"
    "native pRandomVelocity(type,a0=0,a1=0,a2=0,a3=0,a4=0,a5=0,a6=0,a7=0,a8=0);\n"
    "native pRestore(time);\n"
    "native pShade(cx,cy,cz,ca,scale);\n"
    "native pSink(killinside,type,a0=0,a1=0,a2=0,a3=0,a4=0,a5=0,a6=0,a7=0,a8=0);\n"
    "native pSinkVelocity(killinside,type,a0=0,a1=0,a2=0,a3=0,a4=0,a5=0,a6=0,a7=0,a8=0);\n"
    "native pSpeedLimit(min,max=99999999);\n"
    "native pTargetColor(cx,cy,cz,alpha,scale);\n"
    "native pTargetSize(sx,sy,sz,scx,scy,scz);\n"
    "native pTargetVelocity(x,y,z,scale);\n"
    "native pVertex(x,y,z);\n"
    "native pVortex(cx,cy,cz,ax,ay,az,mag=100,ep=1,maxr=99999999);\n"
    "native pStartingAge(age,sigma=100);\n"
    "native pTimeStep(dt);\n"
    "native pVertexB(x,y,z);\n"
    "native pVertexBD(type,a0=0,a1=0,a2=0,a3=0,a4=0,a5=0,a6=0,a7=0,a8=0);\n"
    "native pVertexBTracks(track=1);\n"
    "\n"
    "\n";

int PrefixLines()
{
    int lines = 0;
    // Each text must end with a line feed: otherwise its last line would run into the next text,
    // or into the script's first line, and the count would be one short.
    for (const char* text : {kPrefixConstants, kPrefixNativesB, kPrefixNativesC})
        for (const char* c = text; *c; ++c)
            lines += *c == '\n';
    return lines;
}

} // namespace particlesystems
