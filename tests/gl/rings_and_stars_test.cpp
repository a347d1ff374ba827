// Planetary rings and the star field against a real OpenGL context: the worker's
// ring bands and their mipmapped RGBA texture, and the points that the display
// lists hold per size class.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/objects/particle_rings.h"
#include "app/objects/planet_rings.h"
#include "app/objects/smart_object_registry.h"
#include "app/objects/star_field.h"
#include "app/render/point_batches.h"
#include "app/render/smooth_point_probe.h"
#include "app/render/task_worker.h"
#include "app/shell/frame_clock.h"
#include "common/random_generator.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/run_program.h"

namespace {

constexpr int kView = 64;

class RingsAndStarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ready()) GTEST_SKIP() << context_.Problem();
    glViewport(0, 0, kView, kView);
  }
  void TearDown() override {
    g_taskWorker.StopWorker();
    DeleteAll();
    DeleteStarList();
    DeleteParticleRingsList();
    SetObjectFadeInTime(3.0);
  }
  GlTestContext context_{kView, kView, 16};
};

// The points a point buffer holds, in world units, read back through feedback
// mode under an orthographic view of the cube [-extent, extent]³ (nothing of
// interest is clipped).
std::vector<Vec3> PointsIn(const PointBatches& batches, float extent, int capacity) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-extent, extent, -extent, extent, -extent, extent);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  std::vector<GLfloat> buffer(static_cast<size_t>(capacity) * 4 + 16);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  batches.Draw();
  const int values = glRenderMode(GL_RENDER);
  EXPECT_GE(values, 0) << "feedback buffer overflow";
  std::vector<Vec3> points;
  const float half = kView / 2.0f;
  for (int i = 0; i + 3 < values; i += 4) {
    EXPECT_EQ(buffer[i], static_cast<GLfloat>(GL_POINT_TOKEN));
    points.push_back(Vec3{(buffer[i + 1] / half - 1.0f) * extent, (buffer[i + 2] / half - 1.0f) * extent,
                          -(2.0f * buffer[i + 3] - 1.0f) * extent});
  }
  return points;
}

// Points per size class: count × 1.3 px; with big points count × 2.3 px and
// count / 3 × 3.3 px; with huge points as well count / 200 × 5 px.
struct ClassCase {
  int count;
  bool big;
  bool huge;
  int expected;
};
const ClassCase kClassCases[] = {
    {900, false, false, 900},
    {900, false, true, 900},  // huge without big: no 5-pixel class either
    {900, true, false, 900 + 900 + 300},
    {900, true, true, 900 + 900 + 300 + 4},
    {199, true, true, 199 + 199 + 66},  // below 200: no 5-pixel points
    {2, true, true, 2 + 2},             // below 3: no 3.3-pixel points
};

TEST_F(RingsAndStarsTest, StarsPerSizeClassLieOnTheSphere) {
  CreateStarList();
  ASSERT_TRUE(StarField().points.Exists());
  for (const ClassCase& c : kClassCases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " big " << c.big << " huge " << c.huge);
    SeedRandom(17);
    BuildStarField(c.count, c.big, c.huge, 20000.0f);
    const std::vector<Vec3> points = PointsIn(StarField().points, 20100.0f, 3000);
    EXPECT_EQ(static_cast<int>(points.size()), c.expected);
    for (const Vec3& p : points) ASSERT_NEAR(p.Length(), 20000.0f, 200.0f);
  }
  EXPECT_EQ(StarField().radius, 20000.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RingsAndStarsTest, ParticleRingsPerSizeClassLieInTheirBands) {
  CreateParticleRingsList();
  const ParticleRingsState& rings = ParticleRings();
  ASSERT_TRUE(rings.points.Exists());
  const float radius = 100.0f;
  for (const ClassCase& c : kClassCases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " big " << c.big << " huge " << c.huge);
    SeedRandom(23);
    DeactivateParticleRings();
    BuildParticleRings(c.count, radius, c.big, c.huge);
    EXPECT_TRUE(rings.active);
    EXPECT_GE(rings.band1Inner, 2.0f * radius);
    EXPECT_LE(rings.band2Outer, 5.25f * radius);
    const std::vector<Vec3> points = PointsIn(rings.points, 6.0f * radius, 3000);
    EXPECT_EQ(static_cast<int>(points.size()), c.expected);
    for (const Vec3& p : points) {
      const float d = std::sqrt(p.x * p.x + p.z * p.z);
      const bool inBand1 = d >= rings.band1Inner - 2.0f && d <= rings.band1Outer + 2.0f;
      const bool inBand2 = d >= rings.band2Inner - 2.0f && d <= rings.band2Outer + 2.0f;
      ASSERT_TRUE(inBand1 || inBand2) << "distance " << d;
      ASSERT_LE(std::fabs(p.y), 21.0f) << "the rings are at most 20 units thick";
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without point buffers (stars or particle rings off) building and drawing do
// nothing with GL; the stars make no draws at all.
TEST_F(RingsAndStarsTest, WithoutAPointBufferNothingIsBuiltOrDrawn) {
  SeedRandom(5);
  const int firstDraw = RandomDraw();
  SeedRandom(5);
  BuildStarField(1000, true, true, 20000.0f);
  EXPECT_EQ(RandomDraw(), firstDraw);
  DrawStarField();
  BuildParticleRings(1000, 100.0f, true, true);
  DrawParticleRings();
  EXPECT_FALSE(StarField().points.Exists());
  EXPECT_FALSE(ParticleRings().points.Exists());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  CreateStarList();
  DeleteStarList();
  DeleteStarList();
  EXPECT_FALSE(StarField().points.Exists());
}

// Drawing the points leaves the GL state as giving them one by one would: the
// last class's point size, the last point's colour (an empty set keeps the
// colour it found), the vertex arrays off again, and smoothing on. The same from a buffer object
// and, for renderers without them, from memory.
TEST_F(RingsAndStarsTest, PointBatchesDrawTheirPointsAndLeaveTheStateOfTheLast) {
  ASSERT_TRUE(PointBatches::BufferObjectsAvailable());
  for (const bool bufferObject : {true, false}) {
    SCOPED_TRACE(bufferObject ? "buffer object" : "memory");
    PointBatches batches;
    batches.Create(bufferObject);
    ASSERT_TRUE(batches.Exists());
    batches.Begin();
    batches.StartClass(1.5f);
    batches.Add(1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    batches.StartClass(4.0f);
    batches.Add(0.25f, 0.5f, 0.75f, 0.125f, 1.0f, 2.0f, 3.0f);
    batches.Finish();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_POINT_SMOOTH);
    const std::vector<Vec3> points = PointsIn(batches, 10.0f, 10);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].x, 1.0f, 0.2f);
    EXPECT_NEAR(points[1].y, 2.0f, 0.2f);
    EXPECT_NEAR(points[1].z, 3.0f, 0.2f);
    GLfloat color[4] = {}, size = 0.0f;
    glGetFloatv(GL_CURRENT_COLOR, color);
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 4.0f);
    EXPECT_FLOAT_EQ(color[0], 0.25f);
    EXPECT_FLOAT_EQ(color[3], 0.125f);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_POINT_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_POINT_SPRITE));

    batches.Begin();
    batches.StartClass(2.0f);
    batches.Finish();
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_TRUE(PointsIn(batches, 10.0f, 10).empty());
    glGetFloatv(GL_CURRENT_COLOR, color);
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 2.0f);
    EXPECT_FLOAT_EQ(color[0], 0.5f);
    batches.Delete();
    EXPECT_FALSE(batches.Exists());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// What a smoothed point leaves on black: its colour and the depth it wrote,
// read back from the whole view. `draw` gives the point.
struct PointPicture {
  std::vector<unsigned char> color;
  std::vector<GLfloat> depth;
};

template <typename Draw>
PointPicture PictureOf(GlTestContext& context, Draw draw) {
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kView, 0, kView, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glEnable(GL_POINT_SMOOTH);
  draw();
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  context.Finish();
  PointPicture picture{std::vector<unsigned char>(kView * kView * 3), std::vector<GLfloat>(kView * kView)};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kView, kView, GL_RGB, GL_UNSIGNED_BYTE, picture.color.data());
  glReadPixels(0, 0, kView, kView, GL_DEPTH_COMPONENT, GL_FLOAT, picture.depth.data());
  return picture;
}

// The batches' points look like the renderer's own smoothed points given one
// by one, colour and depth, for each size class and wherever the point falls
// within a pixel (on llvmpipe they are drawn as disc sprites).
TEST_F(RingsAndStarsTest, BatchedPointsLookLikeSmoothedPointsGivenOneByOne) {
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const bool llvmpipe = renderer.find("llvmpipe") != std::string::npos;
  const float color[4] = {1.0f, 0.6f, 0.3f, 0.8f};
  for (const float size : {1.3f, 2.3f, 3.3f, 5.0f}) {
    for (const float x : {20.0f, 20.5f, 20.3f, 20.8f, 20.65f}) {
      const float y = 40.0f - x / 4.0f;  // a different fraction of a pixel across and up
      SCOPED_TRACE(testing::Message() << "size " << size << " at " << x << ", " << y);
      const PointPicture smoothed = PictureOf(context_, [&] {
        glPointSize(size);
        glBegin(GL_POINTS);
        glColor4fv(color);
        glVertex3f(x, y, 0.25f);
        glEnd();
      });
      PointBatches batches;
      batches.Create();
      batches.Begin();
      batches.StartClass(size);
      batches.Add(color[0], color[1], color[2], color[3], x, y, 0.25f);
      batches.Finish();
      const PointPicture batched = PictureOf(context_, [&] {
        if (llvmpipe) {
          EXPECT_TRUE(batches.DrawsDiscSprites());
        }
        batches.Draw();
      });
      batches.Delete();
      EXPECT_GT(*std::max_element(smoothed.color.begin(), smoothed.color.end()), 0);
      EXPECT_TRUE(smoothed.depth == batched.depth);
      // llvmpipe adds a faint second fragment to the pixels of a point more
      // than two pixels across that lie over a pixel inside its edge, which
      // shows where they are blended; the sprites leave it out. Elsewhere the
      // colours are the same.
      const float inner = SmoothPointRadius(size) - 1.0f;
      for (size_t i = 0; i < smoothed.color.size(); ++i) {
        const int pixel = static_cast<int>(i / 3);
        const float dx = pixel % kView + 0.5f - x, dy = pixel / kView + 0.5f - y;
        const bool middle = size > 2.0f && dx * dx + dy * dy <= inner * inner;
        if (middle) {
          ASSERT_LE(batched.color[i], smoothed.color[i]) << "pixel " << pixel;
          ASSERT_GT(batched.color[i] * 2, smoothed.color[i]) << "pixel " << pixel;
        } else {
          ASSERT_EQ(batched.color[i], smoothed.color[i]) << "pixel " << pixel;
        }
      }
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Points outside the view volume are left out of the draw, as OpenGL would
// drop them by their centres (even where a disc would reach into the view):
// the picture is that of all the points given one by one.
TEST_F(RingsAndStarsTest, PointsOutsideTheViewLeaveThePictureAsItWas) {
  struct Place {
    float x, y, z;
  };
  const float edge = static_cast<float>(kView);
  const Place places[] = {{8, 10, -1.5f}, {14, 15, -0.99f}, {20, 20, 0},      {26, 25, 0.99f},
                          {32, 30, 1.01f}, {38, 35, 3},      {44, 40, 0.5f},  {50, 45, -1.01f},
                          {-0.4f, 30, 0},  {edge + 0.4f, 40, 0}, {30, -0.4f, 0}, {40, edge + 0.4f, 0},
                          {0.4f, 50, 0},   {edge - 0.4f, 20, 0}};
  const PointPicture oneByOne = PictureOf(context_, [&] {
    glPointSize(2.3f);
    glBegin(GL_POINTS);
    glColor4f(0.5f, 0.75f, 1.0f, 1.0f);
    for (const Place& p : places) glVertex3f(p.x, p.y, p.z);
    glEnd();
  });
  PointBatches batches;
  batches.Create();
  batches.Begin();
  batches.StartClass(2.3f);
  for (const Place& p : places) batches.Add(0.5f, 0.75f, 1.0f, 1.0f, p.x, p.y, p.z);
  batches.Finish();
  const PointPicture batched = PictureOf(context_, [&] { batches.Draw(); });
  batches.Delete();
  int lit = 0;
  for (size_t i = 0; i < oneByOne.color.size(); i += 3) lit += oneByOne.color[i + 2] > 0 ? 1 : 0;
  EXPECT_GT(lit, 0);
  EXPECT_TRUE(oneByOne.color == batched.color);
  EXPECT_TRUE(oneByOne.depth == batched.depth);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Looking at how the renderer smooths points leaves the pixels it drew on and
// the state as they were.
TEST_F(RingsAndStarsTest, LookingAtSmoothedPointsLeavesPixelsAndStateAlone) {
  for (int x = 0; x < 16; ++x) context_.Fill(x, 0, 1, 8, static_cast<unsigned char>(15 * x), 200, 7);
  glMatrixMode(GL_TEXTURE);
  glPointSize(2.0f);
  glDisable(GL_POINT_SMOOTH);
  glEnable(GL_BLEND);
  LookWhetherSmoothPointsAreDiscs();
  context_.Finish();
  std::vector<unsigned char> pixels(16 * 8 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 16, 8, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      const unsigned char* p = &pixels[(y * 16 + x) * 3];
      ASSERT_EQ(p[0], 15 * x) << x << ", " << y;
      ASSERT_EQ(p[1], 200);
      ASSERT_EQ(p[2], 7);
    }
  }
  GLint mode = 0, viewport[4] = {};
  GLfloat size = 0.0f;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_EQ(mode, GL_TEXTURE);
  EXPECT_EQ(viewport[2], kView);
  EXPECT_EQ(size, 2.0f);
  EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  glDisable(GL_BLEND);
  glMatrixMode(GL_MODELVIEW);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

unsigned char* Pixel(CPlanetRings& rings, int row, int column) {
  return rings.m_pixels + (static_cast<size_t>(row) * rings.m_size + column) * CPlanetRings::kComponents;
}

// The first generation starts from black; a later one dims the old rings to
// 10-25 %, visible where no band ever reaches (the corners, the middle).
TEST_F(RingsAndStarsTest, LaterGenerationsKeepAFaintCopyOfTheOldRings) {
  ASSERT_TRUE(g_taskWorker.StartWorker(1));  // no stop request while painting
  CPlanetRings& rings = *new CPlanetRings();
  EXPECT_FALSE(rings.m_visible) << "only the scene's own call draws the rings";
  EXPECT_EQ(rings.m_kind, -1);
  const int size = rings.m_size;
  const size_t bytes = static_cast<size_t>(size) * size * 4;
  rings.SetBaseRadius(120.0f);
  std::fill(rings.m_pixels, rings.m_pixels + bytes, 200);
  SeedRandom(3);
  rings.GenerateRings();
  EXPECT_FALSE(rings.m_firstBuild);
  EXPECT_EQ(Pixel(rings, 0, 0)[3], 0);
  EXPECT_EQ(Pixel(rings, size / 2, size / 2)[0], 0);
  int painted = 0;
  for (size_t i = 0; i < bytes; i += 4) {
    const unsigned char* p = rings.m_pixels + i;
    ASSERT_EQ(p[3], std::min(255, p[0] + p[1] + p[2])) << "opacity follows brightness";
    if (p[3] > 0) ++painted;
  }
  EXPECT_GT(painted, size * size / 10);

  std::fill(rings.m_pixels, rings.m_pixels + bytes, 200);
  rings.GenerateRings();
  for (const unsigned char* p : {Pixel(rings, 0, 0), Pixel(rings, size - 1, 0), Pixel(rings, size / 2, size / 2)}) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_GE(p[k], 20);
      EXPECT_LE(p[k], 50);
    }
  }
}

// Three or four bands with different stripe counts, then two times in three a
// band of 13 stripes; the description lists them in that order.
TEST_F(RingsAndStarsTest, BandsOfOneGenerationNeverShareAFrequency) {
  ASSERT_TRUE(g_taskWorker.StartWorker(1));
  int withThirteen = 0;
  const int runs = 24;
  for (int seed = 1; seed <= runs; ++seed) {
    CPlanetRings& rings = *new CPlanetRings();
    rings.SetBaseRadius(100.0f);
    SeedRandom(static_cast<std::uint32_t>(seed));
    rings.GenerateRings();
    std::istringstream words(rings.Description());
    std::string first;
    words >> first;
    EXPECT_EQ(first, "rings");
    std::vector<int> frequencies;
    for (int f; words >> f;) frequencies.push_back(f);
    bool thirteen = !frequencies.empty() && frequencies.back() == 13;
    if (thirteen) {
      ++withThirteen;
      frequencies.pop_back();
    }
    SCOPED_TRACE(rings.Description());
    EXPECT_TRUE(frequencies.size() == 3 || frequencies.size() == 4);
    EXPECT_EQ(std::set<int>(frequencies.begin(), frequencies.end()).size(), frequencies.size());
    for (int f : frequencies) {
      EXPECT_GE(f, 1);
      EXPECT_LE(f, 9);
    }
    DeleteAll();
  }
  EXPECT_GT(withThirteen, 0);
  EXPECT_LT(withThirteen, runs);
}

// The worker may build the first image before any scene has set a radius; it
// must still hold bands, since a later scene shows it.
TEST_F(RingsAndStarsTest, AnImageBuiltBeforeTheRadiusIsSetStillHoldsBands) {
  ASSERT_TRUE(g_taskWorker.StartWorker(1));
  CPlanetRings& rings = *new CPlanetRings();
  SeedRandom(8);
  rings.GenerateRings();
  const size_t bytes = static_cast<size_t>(rings.m_size) * rings.m_size * 4;
  EXPECT_GT(*std::max_element(rings.m_pixels, rings.m_pixels + bytes), 0);
}

TEST_F(RingsAndStarsTest, AStopRequestStillHandsTheJobOver) {
  CPlanetRings& rings = *new CPlanetRings();
  ASSERT_TRUE(g_taskWorker.StartWorker(1));
  ASSERT_TRUE(g_taskWorker.StopWorker());  // the stop request stays until the next start
  rings.SetBaseRadius(100.0f);
  rings.m_job.MarkQueued();
  rings.RunBackgroundTask();
  EXPECT_TRUE(rings.m_job.IsGenerated()) << "an image cut short is handed over all the same";
}

// From the worker to a mipmapped RGBA texture, drawn as bands around an empty
// middle where the planet sits; nothing while disabled.
TEST_F(RingsAndStarsTest, TheTextureIsMipmappedRgbaAndDrawsBandsAroundThePlanet) {
  auto* rings = new CPlanetRings();
  rings->SetBaseRadius(100.0f);
  rings->Init();
  ASSERT_TRUE(g_taskWorker.StartWorker(4));
  g_frameClock.Start();
  ASSERT_TRUE(WaitUntil(
      [&] {
        g_frameClock.Advance();
        UpdateAll();
        return rings->m_job.IsReady();
      },
      60));
  glBindTexture(GL_TEXTURE_2D, rings->m_texture);
  GLint width = 0, red = 0, alpha = 0, minFilter = 0, smallest = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE, &red);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alpha);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  int levels = 0;
  for (int edge = rings->m_size; edge > 1; edge /= 2) ++levels;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, levels, GL_TEXTURE_WIDTH, &smallest);
  EXPECT_EQ(width, rings->m_size);
  EXPECT_EQ(std::string(rings->Name()).rfind("rings ", 0), 0u) << "the shown image's description";
  EXPECT_GT(red, 0);
  EXPECT_GT(alpha, 0);
  EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(smallest, 1) << "every mipmap level down to 1 × 1";

  // Look straight down on the ring plane, the square filling the view.
  SetObjectFadeInTime(0.0);
  rings->m_tiltX = rings->m_tiltZ = 0.0f;
  const float h = rings->m_halfSize;
  ASSERT_GT(h, 0.0f);
  auto drawFromAbove = [&] {
    context_.Fill(0, 0, kView, kView, 0, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-h, h, -h, h, -h, h);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glDisable(GL_DEPTH_TEST);
    rings->DrawUnordered();
    context_.Finish();
    std::vector<unsigned char> image(kView * kView * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kView, kView, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    return image;
  };
  auto brightness = [](const std::vector<unsigned char>& image, int x, int y) {
    const unsigned char* p = &image[(static_cast<size_t>(y) * kView + x) * 3];
    return p[0] + p[1] + p[2];
  };
  std::vector<unsigned char> image = drawFromAbove();
  EXPECT_EQ(rings->m_alpha, 1.0f);
  EXPECT_EQ(brightness(image, kView / 2, kView / 2), 0) << "no bands over the planet";
  int brightest = 0;
  for (int x = kView / 2; x < kView; ++x) brightest = std::max(brightest, brightness(image, x, kView / 2));
  EXPECT_GT(brightest, 0) << "bands between the inner and the outer edge";
  EXPECT_EQ(brightness(image, 0, 0), 0) << "nothing beyond the outer edge";

  rings->SetEnabled(false);
  image = drawFromAbove();
  EXPECT_EQ(rings->m_alpha, 0.0f);
  EXPECT_EQ(*std::max_element(image.begin(), image.end()), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
