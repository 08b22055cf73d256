// The hand motif as a distance field: a right hand raised with the palm
// towards the viewer, fingers slightly spread. Coordinates are in hand units
// (the hand from wrist to fingertip is about one unit tall), origin at the
// wrist, y upwards. Negative inside.
#pragma once

#include <vector>

namespace content {

float HandDistance(float x, float y);

struct HandPoint {
    float x, y;
};
// The tips of the thumb and the four fingers, thumb first, in hand units.
std::vector<HandPoint> HandFingertips();

} // namespace content
