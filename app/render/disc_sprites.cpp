/*
 * Builds, on demand, a fragment-shader program that cuts point sprites to round discs, and swaps
 * it in for smoothed points. Create loads the shader entry points and builds the program only when
 * the version, the disc probe and the lookup all pass. Begin and End exchange GL_POINT_SMOOTH for
 * GL_POINT_SPRITE and the program, then back. A program_ of 0 means nothing was made, and InUse is
 * then false.
 */
#include "app/render/disc_sprites.h"

#include <GL/glext.h>

#include "app/render/gl_version.h"
#include "app/render/smooth_point_probe.h"
#include "platform/gl_function.h"

namespace {

// The shader functions are newer than OpenGL 1.1, so they come from the
// current context's driver by name.
struct ShaderFunctions {
  PFNGLCREATESHADERPROC createShader = nullptr;
  PFNGLSHADERSOURCEPROC shaderSource = nullptr;
  PFNGLCOMPILESHADERPROC compileShader = nullptr;
  PFNGLGETSHADERIVPROC getShaderiv = nullptr;
  PFNGLDELETESHADERPROC deleteShader = nullptr;
  PFNGLCREATEPROGRAMPROC createProgram = nullptr;
  PFNGLATTACHSHADERPROC attachShader = nullptr;
  PFNGLLINKPROGRAMPROC linkProgram = nullptr;
  PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
  PFNGLUSEPROGRAMPROC useProgram = nullptr;
  PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;
};
// Filled by LoadShaderFunctions. Every call through it below is reached only after that lookup
// succeeded.
ShaderFunctions g_gl;

// False when the driver lacks one of them.
bool LoadShaderFunctions() {
  using platform::LookUpGlFunction;
  // The && stops at the first missing name, so any later pointers stay null.
  return LookUpGlFunction(&g_gl.createShader, "glCreateShader") &&
         LookUpGlFunction(&g_gl.shaderSource, "glShaderSource") &&
         LookUpGlFunction(&g_gl.compileShader, "glCompileShader") &&
         LookUpGlFunction(&g_gl.getShaderiv, "glGetShaderiv") &&
         LookUpGlFunction(&g_gl.deleteShader, "glDeleteShader") &&
         LookUpGlFunction(&g_gl.createProgram, "glCreateProgram") &&
         LookUpGlFunction(&g_gl.attachShader, "glAttachShader") &&
         LookUpGlFunction(&g_gl.linkProgram, "glLinkProgram") &&
         LookUpGlFunction(&g_gl.getProgramiv, "glGetProgramiv") &&
         LookUpGlFunction(&g_gl.useProgram, "glUseProgram") &&
         LookUpGlFunction(&g_gl.deleteProgram, "glDeleteProgram");
}

// The vertex work stays the fixed pipeline's; the fragment keeps the point's
// colour inside the disc the sprite is drawn around and nothing outside it,
// depth included.
const char* const kDiscShader =
    "#version 120\n"
    "void main() {\n"
    "  vec2 c = gl_PointCoord * 2.0 - 1.0;\n"
    "  if (dot(c, c) > 1.0) discard;\n"
    "  gl_FragColor = gl_Color;\n"
    "}\n";

GLuint MakeProgram() {
  const GLuint shader = g_gl.createShader(GL_FRAGMENT_SHADER);
  g_gl.shaderSource(shader, 1, &kDiscShader, nullptr);
  g_gl.compileShader(shader);
  // Starting from GL_FALSE makes a status the query never writes count as a failure.
  GLint compiled = GL_FALSE;
  g_gl.getShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    g_gl.deleteShader(shader);
    // A 0 result leaves program_ 0, so a later Create runs every check again and retries.
    return 0;
  }
  const GLuint program = g_gl.createProgram();
  g_gl.attachShader(program, shader);
  g_gl.linkProgram(program);
  g_gl.deleteShader(shader);  // goes with the program
  GLint linked = GL_FALSE;
  g_gl.getProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    g_gl.deleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace

void DiscSprites::Create() {
  // A non-zero program_ makes repeated calls do nothing. The cheap version check runs before the
  // probe and the lookup.
  if (program_ != 0 || !GlVersionAtLeast(2.1) || !SmoothPointsAreDiscs() || !LoadShaderFunctions()) return;
  program_ = MakeProgram();
}

void DiscSprites::Delete() {
  if (program_ != 0) g_gl.deleteProgram(program_);
  program_ = 0;
}

// Smoothing is read live, so a caller that has turned it off gets plain points.
bool DiscSprites::InUse() const { return program_ != 0 && glIsEnabled(GL_POINT_SMOOTH); }

void DiscSprites::Begin() const {
  // Smoothing goes off while sprites are on, and End turns it back on; this is right because InUse
  // required it on.
  glDisable(GL_POINT_SMOOTH);
  glEnable(GL_POINT_SPRITE);
  g_gl.useProgram(program_);
}

void DiscSprites::End() const {
  g_gl.useProgram(0);
  glDisable(GL_POINT_SPRITE);
  glEnable(GL_POINT_SMOOTH);
}

// A smoothed point of radius 2.5 gets a 5-pixel sprite.
float DiscSprites::SpriteSize(float pointSize) { return 2.0f * SmoothPointRadius(pointSize); }
