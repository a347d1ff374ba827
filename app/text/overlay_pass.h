#pragma once

// Everything drawn over the finished 3D scene, as the frame's last drawing step.
void DrawOverlayPass();
