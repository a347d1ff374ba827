#pragma once
#include <string>
#include <vector>

struct _XDisplay;

// A real OpenGL context for GL tests: an off-screen GLX pbuffer of the given
// size on the display named by DISPLAY, on a connection of its own, made
// current on construction. Double-buffered when the server offers such a
// configuration, so that the read buffer is the back buffer as in the saver's
// window. With `depthBits`, a depth buffer of at least that many bits. Check
// Ready() and skip the test when it is false (no display, no GLX).
class GlTestContext {
 public:
  GlTestContext(int width, int height, int depthBits = 0);
  ~GlTestContext();
  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Problem() const { return problem_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Fills the rectangle (x, y from the bottom left, in pixels) with an opaque
  // colour through glClear, so that no drawing state is involved.
  void Fill(int x, int y, int width, int height, unsigned char red, unsigned char green, unsigned char blue);
  // Waits for the drawing to finish.
  void Finish();

 private:
  _XDisplay* display_ = nullptr;
  unsigned long pbuffer_ = 0;  // GLXPbuffer
  void* context_ = nullptr;    // GLXContext
  int width_ = 0;
  int height_ = 0;
  bool ready_ = false;
  std::string problem_;
};

// Level 0 of a 2D texture as red, green, blue bytes, bottom row first, rows not
// padded; empty when the texture has no image.
std::vector<unsigned char> ReadTextureRgb(unsigned int texture);
