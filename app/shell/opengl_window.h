#pragma once
#include <cstdint>

namespace platform {
struct HostWindow;
}

// The procedure of the window all drawing happens in: context creation, the GL
// set-up, one frame per paint, the mouse rule and the shutdown.
long OpenGlWindowProc(platform::HostWindow* window, unsigned message, std::uintptr_t wParam, long lParam);

// One frame's update and render, as each paint runs them (between them the
// clock advances before and the buffers are swapped after).
void UpdateFrame();
void RenderFrame();

// The fade alpha of frame blending for a real frame time in seconds.
float FrameBlendAlpha(double realFrameSeconds);
