#pragma once

// A textured square of half edge `half` in the x-z plane of the current
// modelview, centred on the origin, texture (0,0) at (−half, 0, +half).
void DrawTexturedSquareXZ(float half);
