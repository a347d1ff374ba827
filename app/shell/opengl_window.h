#pragma once
#include <cstdint>

namespace platform {
struct HostWindow;
}

// The procedure of the window all drawing happens in: context creation, the GL
// set-up, one frame per paint, the mouse rule and the shutdown.
long OpenGlWindowProc(platform::HostWindow* window, unsigned message, std::uintptr_t wParam, long lParam);

// The drawing state the scene is drawn with, set once on a new context before
// the scene starts: black clear, back faces culled, smoothed points (except on
// Intel's drivers). The saver's window, the lab's pictures and the frame
// benchmarks all start from it.
void SetUpDrawingState();

// One frame's update and render, as each paint runs them (between them the
// clock advances before and the buffers are swapped after).
void UpdateFrame();
void RenderFrame();

// The fade alpha of frame blending for a real frame time in seconds.
float FrameBlendAlpha(double realFrameSeconds);
