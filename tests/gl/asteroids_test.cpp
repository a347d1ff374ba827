// Asteroid fields against a real OpenGL context: the field's random shapes, the
// display-list mesh, the overlap rule, the shared texture and the shared fade.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/objects/asteroid.h"
#include "app/objects/asteroid_field.h"
#include "app/objects/asteroid_texture.h"
#include "app/objects/smart_object_registry.h"
#include "app/render/render_switches.h"
#include "app/render/task_worker.h"
#include "app/shell/frame_clock.h"
#include "common/random_generator.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/run_program.h"

namespace {

constexpr int kSide = 64;

class AsteroidsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ready()) GTEST_SKIP() << context_.Problem();
    g_renderSwitches = RenderSwitches{};
    g_renderSwitches.lighting = false;  // flat colours for the pixel checks
    SetObjectFadeInTime(0.0);
  }
  void TearDown() override {
    g_taskWorker.StopWorker();
    DeleteAll();
    SetObjectFadeInTime(3.0);
    g_renderSwitches = RenderSwitches{};
    g_asteroidColor = ColorRGBA{};
  }

  // Looks down the z axis at the cube [-half, half]³ around the origin.
  static void LookAtOrigin(float half) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -half, half);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }

  int LitPixels() {
    context_.Finish();
    std::vector<unsigned char> rgb(kSide * kSide * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSide, kSide, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int lit = 0;
    for (int i = 0; i < kSide * kSide; ++i) lit += (rgb[i * 3] | rgb[i * 3 + 1] | rgb[i * 3 + 2]) != 0;
    return lit;
  }

  // A white texture in place of the shared one, for drawing single asteroids.
  void BindWhite() {
    if (white_ == 0) {
      glGenTextures(1, &white_);
      glBindTexture(GL_TEXTURE_2D, white_);
      const unsigned char texel = 255;
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 1, 1, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, &texel);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, white_);
  }

  void Clear() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  GlTestContext context_{kSide, kSide};
  GLuint white_ = 0;
};

void UseField(float lumpiness) {
  g_asteroidField = AsteroidField{1.0f, 1000.0f, 40.0f, 25.0f, lumpiness};
}

// Takes the texture through one generation and upload without the worker.
void MakeReady(CAsteroidTexture& texture) {
  texture.m_job.Request();
  texture.m_job.MarkQueued();
  texture.RunBackgroundTask();
  texture.Update();
}

TEST_F(AsteroidsTest, BuiltAsteroidsKeepToTheField) {
  ASSERT_TRUE(g_taskWorker.StartWorker(1));  // keeps the stop request clear
  SeedRandom(17);
  RandomizeAsteroidField();
  const AsteroidField f = g_asteroidField;
  EXPECT_GE(f.sizeScale, 0.7f);
  EXPECT_LE(f.sizeScale, 1.75f);
  EXPECT_GE(f.spread, 900.0f);
  EXPECT_LE(f.spread, 1700.0f);
  EXPECT_GE(f.maxSpin, 25.0f);
  EXPECT_LE(f.maxSpin, 50.0f);
  EXPECT_GE(f.maxSize, 20.0f);
  EXPECT_LE(f.maxSize, 33.0f);
  EXPECT_GE(f.lumpiness, 0.25f);
  EXPECT_LE(f.lumpiness, 0.35f);

  for (int n = 0; n < 200; ++n) {
    CAsteroid& a = *new CAsteroid();
    a.Build();
    float largest = 0.0f;
    for (int ring = 0; ring < CAsteroid::kRings; ++ring) {
      for (int i = 0; i < CAsteroid::kRingPoints; ++i) {
        largest = std::max(largest, a.Offset(ring, i));
        ASSERT_LE(a.Offset(ring, i), f.lumpiness);
        if (ring == 0 || ring == CAsteroid::kRings - 1) {
          ASSERT_EQ(a.Offset(ring, i), a.Offset(ring, 0));
        }
      }
      ASSERT_EQ(a.Offset(ring, CAsteroid::kRingPoints - 1), a.Offset(ring, 0)) << "each ring closes";
    }
    EXPECT_EQ(a.m_largestOffset, largest);
    const float h = a.m_size / f.sizeScale;
    ASSERT_GE(h, 3.0f - 1e-3f);
    ASSERT_LE(h, f.maxSize + 1e-3f);
    // Larger asteroids turn more slowly; the largest size does not turn at all.
    const float spinLimit = std::max(0.0f, (1.0f - (h - 3.0f) / (f.maxSize - 3.0f)) * f.maxSpin) + 1e-3f;
    for (float rate : {a.m_spinRate.x, a.m_spinRate.y, a.m_spinRate.z}) {
      ASSERT_LE(std::fabs(rate), spinLimit);
    }
    for (float c : {a.m_position.x, a.m_position.y, a.m_position.z}) {
      ASSERT_LE(std::fabs(c), f.spread);
    }
    for (float s : {a.m_scale.x, a.m_scale.y, a.m_scale.z}) {
      ASSERT_GE(s, 1.0f);
      ASSERT_LE(s, 5.0f);
    }
    for (float c : {a.m_colorOffset.x, a.m_colorOffset.y, a.m_colorOffset.z}) {
      ASSERT_GE(c, 0.0f);
      ASSERT_LE(c, 0.15f);
    }
    EXPECT_FLOAT_EQ(a.m_boundingRadius,
                    (largest + 1.0f) * a.m_size * std::max({a.m_scale.x, a.m_scale.y, a.m_scale.z}));
  }
}

// The mesh is one strip of ring points in a display list: every point lies
// between the size and the largest bump, the poles are single points, and the
// outside faces are the front faces.
TEST_F(AsteroidsTest, TheMeshIsALumpySphereInADisplayList) {
  SeedRandom(4);
  UseField(0.3f);
  CAsteroid& a = *new CAsteroid();
  a.Build();
  ASSERT_TRUE(glIsList(a.m_list));

  const float half = a.m_boundingRadius * 1.25f;
  LookAtOrigin(half);
  std::vector<GLfloat> feedback(20000);
  glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
  glRenderMode(GL_FEEDBACK);
  glCallList(a.m_list);
  const int used = glRenderMode(GL_RENDER);
  ASSERT_GT(used, 0);
  GLint frontFace = 0;
  glGetIntegerv(GL_FRONT_FACE, &frontFace);
  EXPECT_EQ(frontFace, GL_CCW) << "the list leaves the winding as it found it";

  std::vector<Vec3> points;  // in the mesh's own space, before the scale
  for (int k = 0; k < used;) {
    const int token = static_cast<int>(feedback[k++]);
    ASSERT_EQ(token, GL_POLYGON_TOKEN);
    const int count = static_cast<int>(feedback[k++]);
    for (int v = 0; v < count; ++v, k += 3) {
      Vec3 p{(feedback[k] * 2.0f / kSide - 1.0f) * half, (feedback[k + 1] * 2.0f / kSide - 1.0f) * half,
             -(feedback[k + 2] * 2.0f - 1.0f) * half};
      points.push_back(Vec3{p.x / a.m_scale.x, p.y / a.m_scale.y, p.z / a.m_scale.z});
    }
  }
  ASSERT_GE(points.size(), 200u);
  const float tolerance = a.m_size * 0.01f;
  const float north = (a.Offset(0, 0) + 1.0f) * a.m_size;
  const float south = (a.Offset(CAsteroid::kRings - 1, 0) + 1.0f) * a.m_size;
  float top = -1e9f, bottom = 1e9f;
  for (const Vec3& p : points) {
    ASSERT_GE(p.Length(), a.m_size - tolerance);
    ASSERT_LE(p.Length(), (a.m_largestOffset + 1.0f) * a.m_size + tolerance);
    top = std::max(top, p.y);
    bottom = std::min(bottom, p.y);
    if (std::fabs(p.y - north) < tolerance || std::fabs(p.y + south) < tolerance) {
      EXPECT_LT(std::hypot(p.x, p.z), tolerance) << "a pole is a single point";
    }
  }
  EXPECT_NEAR(top, north, tolerance);
  EXPECT_NEAR(bottom, -south, tolerance);

  // Seen from +z with back faces culled, the near side must show. The near side
  // has texture u above 0.5 (green texel), the far side below (red texel).
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const unsigned char texels[] = {255, 0, 0, 0, 255, 0};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  a.m_rotation = Vec3{};
  a.m_position = Vec3{};
  g_asteroidColor = ColorRGBA{1, 1, 1, 1};
  LookAtOrigin(half);  // the list's scale stays on the matrix it was called with
  Clear();
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  a.Draw();
  glDisable(GL_CULL_FACE);
  context_.Finish();
  unsigned char centre[3] = {};
  glReadPixels(kSide / 2, kSide / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre);
  EXPECT_EQ(centre[0], 0);
  EXPECT_EQ(centre[1], 255);
  glDeleteTextures(1, &texture);

  const GLuint list = a.m_list;
  DeleteAll();
  EXPECT_FALSE(glIsList(list)) << "the asteroid frees its list";
}

// An asteroid that touches an earlier one that is itself shown is switched off
// in its first update and never drawn.
TEST_F(AsteroidsTest, OverlappingAsteroidsSwitchThemselvesOff) {
  SeedRandom(2);
  UseField(0.3f);
  struct Case {
    float gap;  // distance between the centres minus both radii
    bool overlapping;
  };
  for (const Case& c : {Case{-5.0f, true}, Case{0.0f, true}, Case{0.5f, false}}) {
    CAsteroid* pair[2] = {new CAsteroid(), new CAsteroid()};
    for (CAsteroid* a : pair) {
      a->Build();
      a->m_boundingRadius = 10.0f;
    }
    pair[0]->m_position = Vec3{100, 0, 0};
    pair[1]->m_position = Vec3{100, 20.0f + c.gap, 0};
    MarkIfOverlapping(pair, 0);
    MarkIfOverlapping(pair, 1);
    EXPECT_FALSE(pair[0]->m_overlapping);
    EXPECT_EQ(pair[1]->m_overlapping, c.overlapping) << "gap " << c.gap;
    DeleteAll();
  }

  // A chain: 1 touches 0 and goes; 2 touches only 1, which is gone, so it stays.
  CAsteroid* chain[3];
  for (int i = 0; i < 3; ++i) {
    chain[i] = new CAsteroid();
    chain[i]->Build();
    chain[i]->m_boundingRadius = 10.0f;
    chain[i]->m_position = Vec3{15.0f * i, 0, 0};
    chain[i]->m_rotation = Vec3{};
    chain[i]->m_spinRate = Vec3{};
    MarkIfOverlapping(chain, i);
  }
  EXPECT_FALSE(chain[0]->m_overlapping);
  EXPECT_TRUE(chain[1]->m_overlapping);
  EXPECT_FALSE(chain[2]->m_overlapping);
  g_frameClock.Start();
  g_frameClock.Advance();
  UpdateAll();
  EXPECT_TRUE(chain[0]->m_enabled);
  EXPECT_FALSE(chain[1]->m_enabled);
  EXPECT_TRUE(chain[2]->m_enabled);

  g_asteroidColor = ColorRGBA{1, 1, 1, 1};
  LookAtOrigin(200.0f);
  BindWhite();
  chain[1]->m_position = Vec3{};
  Clear();
  chain[1]->Draw();
  EXPECT_EQ(LitPixels(), 0) << "a switched-off asteroid draws nothing";
  chain[1]->SetEnabled(true);
  chain[1]->Draw();
  EXPECT_GT(LitPixels(), 0);
}

// Over a whole field, no two shown asteroids intersect, and every hidden one
// touches an earlier shown one.
TEST_F(AsteroidsTest, AFieldKeepsItsShownAsteroidsApart) {
  SeedRandom(99);
  RandomizeAsteroidField();
  g_asteroidField.spread = 900.0f;  // crowded, so that pruning happens
  CAsteroid* field[150];
  for (int i = 0; i < 150; ++i) {
    field[i] = new CAsteroid();
    field[i]->Build();
    MarkIfOverlapping(field, i);
  }
  int hidden = 0;
  for (int i = 0; i < 150; ++i) {
    bool touchesShown = false;
    for (int j = 0; j < i; ++j) {
      if (field[j]->m_overlapping || !field[i]->Overlaps(*field[j])) continue;
      touchesShown = true;
      ASSERT_TRUE(field[i]->m_overlapping) << i << " intersects " << j;
    }
    EXPECT_EQ(field[i]->m_overlapping, touchesShown) << i;
    hidden += field[i]->m_overlapping;
  }
  EXPECT_GT(hidden, 0);
  EXPECT_LT(hidden, 150);
}

TEST_F(AsteroidsTest, TheSharedTextureComesFromTheWorkerOneImageAhead) {
  auto* texture = new CAsteroidTexture();
  ASSERT_TRUE(g_taskWorker.StartWorker(3));
  SeedRandom(8);
  texture->Init();
  for (float c : {texture->m_tint.x, texture->m_tint.y, texture->m_tint.z}) {
    EXPECT_GE(c, 0.3f);
    EXPECT_LE(c, 0.55f);
  }
  EXPECT_FALSE(texture->m_job.IsReady());
  ASSERT_TRUE(WaitUntil(
      [&] {
        UpdateAll();
        return texture->m_job.IsReady();
      },
      60));
  EXPECT_FALSE(texture->m_firstBuild);
  GLint width = 0, format = 0;
  glBindTexture(GL_TEXTURE_2D, texture->m_texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  EXPECT_EQ(width, texture->m_size);
  EXPECT_EQ(format, GL_LUMINANCE);
  ASSERT_TRUE(WaitUntil(
      [&] {
        UpdateAll();
        return texture->m_job.IsGenerated();
      },
      60));
  texture->Init();
  EXPECT_FALSE(texture->m_job.IsReady());
  UpdateAll();
  EXPECT_TRUE(texture->m_job.IsReady()) << "one update after a new field the texture is in";
}

// The first image is the noise alone; later ones keep part of the old image.
// The polar fifths fade into grain around the mean brightness.
TEST_F(AsteroidsTest, TheFirstImageIsNoiseAloneAndThePolesAreGrain) {
  ASSERT_TRUE(g_taskWorker.StartWorker(5));
  CAsteroidTexture& a = *new CAsteroidTexture();
  CAsteroidTexture& b = *new CAsteroidTexture();
  const size_t bytes = static_cast<size_t>(a.m_size) * a.m_size;
  std::fill(a.m_pixels, a.m_pixels + bytes, 200);
  for (CAsteroidTexture* t : {&a, &b}) {
    SeedRandom(21);
    t->m_job.MarkQueued();
    t->RunBackgroundTask();
    EXPECT_FALSE(t->m_firstBuild);
    EXPECT_TRUE(t->m_job.IsGenerated());
  }
  EXPECT_TRUE(std::equal(a.m_pixels, a.m_pixels + bytes, b.m_pixels)) << "the old image does not count at first";

  long sum = 0;
  for (size_t i = 0; i < bytes; ++i) sum += a.m_pixels[i];
  const int mean = static_cast<int>(sum / static_cast<long>(bytes));
  for (int i = 0; i < a.m_size; ++i) {
    ASSERT_LE(std::abs(a.m_pixels[i] - mean), 16) << "row 0 is grain around the mean";
  }

  std::fill(a.m_pixels, a.m_pixels + bytes, 250);
  for (CAsteroidTexture* t : {&a, &b}) {
    SeedRandom(22);
    t->RunBackgroundTask();
  }
  EXPECT_FALSE(std::equal(a.m_pixels, a.m_pixels + bytes, b.m_pixels)) << "later images blend over the old one";
}

TEST_F(AsteroidsTest, AStopRequestLeavesThePixelsAndStillHandsTheImageOver) {
  CAsteroidTexture& texture = *new CAsteroidTexture();
  ASSERT_TRUE(g_taskWorker.StartWorker(1));
  ASSERT_TRUE(g_taskWorker.StopWorker());  // the stop request stays set until the next start
  std::fill(texture.m_pixels, texture.m_pixels + 16, 7);
  texture.m_job.MarkQueued();
  texture.RunBackgroundTask();
  EXPECT_EQ(texture.m_pixels[0], 7);
  EXPECT_TRUE(texture.m_firstBuild);
  EXPECT_TRUE(texture.m_job.IsGenerated());
}

// Until the shared texture is in, the fade starts over and nothing shows; then
// the asteroids take the texture's tint and appear.
TEST_F(AsteroidsTest, TheFieldWaitsForItsTextureAndTakesItsTint) {
  ASSERT_TRUE(g_taskWorker.StartWorker(6));
  SeedRandom(12);
  UseField(0.3f);
  CAsteroid& asteroid = *new CAsteroid();
  asteroid.Build();
  asteroid.m_position = Vec3{};
  CAsteroidTexture& texture = *new CAsteroidTexture();
  texture.Init();
  LookAtOrigin(asteroid.m_boundingRadius * 1.25f);
  g_frameClock.Start();
  g_frameClock.Advance();

  g_asteroidColor.a = 0.6f;
  Clear();
  DrawAsteroidField(texture);
  EXPECT_EQ(g_asteroidColor.a, 0.0f);
  EXPECT_EQ(LitPixels(), 0);

  MakeReady(texture);
  ASSERT_TRUE(texture.m_job.IsReady());
  DrawAsteroidField(texture);
  EXPECT_EQ(g_asteroidColor.a, 1.0f) << "with no fade-in time the field shows at once";
  EXPECT_EQ(g_asteroidColor.r, texture.m_tint.x);
  EXPECT_EQ(g_asteroidColor.g, texture.m_tint.y);
  EXPECT_EQ(g_asteroidColor.b, texture.m_tint.z);
  EXPECT_GT(LitPixels(), 0);

  // The next field's image is usually in before its first frame; the field
  // still fades in afresh instead of carrying on with the old alpha.
  DrawAsteroidField(texture);
  ASSERT_GT(g_asteroidColor.a, 1.0f);
  RandomizeAsteroidField();
  texture.Init();
  MakeReady(texture);
  DrawAsteroidField(texture);
  EXPECT_EQ(g_asteroidColor.a, 1.0f);
}

}  // namespace
