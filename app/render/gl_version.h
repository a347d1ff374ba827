#pragma once

// Whether the current context's OpenGL version, as its version string begins,
// is at least `version` (for example 1.5). False without a current context.
bool GlVersionAtLeast(double version);
