// Suns, their lens flares and the flare textures on a real OpenGL context: the
// light, the glow from the worker, the flares strung along the axis and how
// they fade when a planet hides the sun.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "app/objects/billboard_2d.h"
#include "app/objects/billboard_3d.h"
#include "app/objects/flare_texture.h"
#include "app/objects/lens_flare.h"
#include "app/objects/planet.h"
#include "app/objects/smart_object_registry.h"
#include "app/objects/sun.h"
#include "app/objects/sun_tint.h"
#include "app/render/camera.h"
#include "app/render/task_worker.h"
#include "app/render/texture_helpers.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/frame_clock.h"
#include "app/shell/screen_metrics.h"
#include "common/random_generator.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/run_program.h"

namespace {

// Each test runs on its own 64 × 64 context and is skipped when none can be made. TearDown stops
// the worker, then unsets the occluding bodies before DeleteAll frees the registry's objects, the
// planets that a test handed to SetSunOccluders among them.
class SunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ready()) GTEST_SKIP() << context_.Problem();
  }
  void TearDown() override {
    g_taskWorker.StopWorker();
    SetSunOccluders(nullptr, nullptr);
    DeleteAll();
  }
  GlTestContext context_{64, 64};
};

// The flares of one sun in the order they were strung (the registry walks
// newest first).
std::vector<CLensFlare*> FlaresOf(const CSun* sun) {
  std::vector<CLensFlare*> flares;
  // This walks the registry's singly linked list through m_next and keeps only the lens flares
  // whose m_sun is this sun. Flares of other suns made in the same test are left out.
  for (CSmartObject* object = RegistryHead(); object != nullptr; object = object->m_next) {
    if (object->m_kind != kKindLensFlare) continue;
    auto* flare = static_cast<CLensFlare*>(object);
    if (flare->m_sun == sun) flares.push_back(flare);
  }
  // The registry yields the newest object first, so reversing makes index 0 the first flare strung
  // and back() the last.
  std::reverse(flares.begin(), flares.end());
  return flares;
}

TEST_F(SunTest, FlareTexturesAreDiscsOrRingsListedInCreationOrder) {
  std::vector<CFlareTexture*> textures;
  // The table is filled exactly to capacity. Entry i holds the texture name and width of the i-th
  // texture made, which the loop below checks after every regeneration.
  for (int i = 0; i < FlareTextureTable::kCapacity; ++i) textures.push_back(new CFlareTexture());
  ASSERT_EQ(g_flareTextureTable.count, FlareTextureTable::kCapacity);
  bool sawDisc = false, sawRing = false;
  SeedRandom(3);
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < FlareTextureTable::kCapacity; ++i) {
      const CFlareTexture& t = *textures[i];
      EXPECT_EQ(g_flareTextureTable.entries[i].texture, t.m_texture);
      EXPECT_EQ(g_flareTextureTable.entries[i].width, ClampTextureSize(32));
      const int n = t.m_size;
      // Flare images hold one byte per texel, indexed row × n + column, so this is the middle
      // texel and m_pixels[0] is a corner.
      const unsigned char centre = t.m_pixels[(n / 2) * n + n / 2];
      const unsigned char corner = t.m_pixels[0];
      EXPECT_EQ(corner, 0) << "nothing outside the circle";
      if (!t.m_ring) {
        EXPECT_GT(centre, 240) << "a disc is brightest in the middle";
        sawDisc = true;
      } else {
        EXPECT_EQ(centre, 0) << "a ring is empty in the middle";
        const unsigned char* row = t.m_pixels + (n / 2) * n;
        EXPECT_GT(*std::max_element(row, row + n), 200) << "and bright near its rim";
        sawRing = true;
      }
      // The image is redrawn between rounds, so with seed 3 the four rounds meet both discs and
      // rings.
      textures[i]->Regenerate();
    }
  }
  EXPECT_TRUE(sawDisc);
  EXPECT_TRUE(sawRing);
  // A seventh texture does not overrun the table; deleted textures leave it.
  new CFlareTexture();
  EXPECT_EQ(g_flareTextureTable.count, FlareTextureTable::kCapacity);
  DeleteAll();
  EXPECT_EQ(g_flareTextureTable.count, 0);
}

TEST_F(SunTest, TheSunsLightIsWhiteAndFollowsTheEnabledFlag) {
  SeedRandom(9);
  // GL_LIGHT0 + 2 is GL_LIGHT2, and 20000 is the distance at which Init places the sun, as the
  // length check below shows.
  CSun& sun = *new CSun(GL_LIGHT0 + 2, 20000.0f, false);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
  GLfloat ambient[4], diffuse[4], specular[4];
  glGetLightfv(GL_LIGHT2, GL_AMBIENT, ambient);
  glGetLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse);
  glGetLightfv(GL_LIGHT2, GL_SPECULAR, specular);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(ambient[c], 0.0f);
    EXPECT_EQ(diffuse[c], 1.0f);
    EXPECT_EQ(specular[c], 1.0f);
  }
  sun.Init();
  EXPECT_NEAR(sun.m_position.Length(), 20000.0f, 1.0f);
  EXPECT_EQ(sun.m_glowPasses, 2);
  EXPECT_EQ(sun.m_glow->m_position.x, sun.m_position.x);
  // Disabling both turns the GL light off and shrinks the glow billboard to 0.001. Enabling
  // restores m_glowSize.
  sun.SetEnabled(false);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
  EXPECT_EQ(sun.m_glow->m_size, 0.001f);
  sun.SetEnabled(true);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
  EXPECT_EQ(sun.m_glow->m_size, sun.m_glowSize);
  // A positional light at the sun, set with every draw.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  sun.Draw();
  GLfloat position[4];
  glGetLightfv(GL_LIGHT2, GL_POSITION, position);
  EXPECT_FLOAT_EQ(position[0], sun.m_position.x);
  EXPECT_FLOAT_EQ(position[2], sun.m_position.z);
  EXPECT_EQ(position[3], 1.0f);
  DeleteAll();
  EXPECT_FALSE(glIsEnabled(GL_LIGHT2)) << "a deleted sun leaves its light off";
}

TEST_F(SunTest, EverySunStringsTenToFifteenFlaresAlongTheAxis) {
  // A sun made before any flare texture exists gets no flares. A sun made with false as its last
  // argument gets none even once textures exist.
  CSun* bare = new CSun(GL_LIGHT0, 20000.0f, true);
  EXPECT_TRUE(FlaresOf(bare).empty()) << "no flare textures, no flares";
  for (int i = 0; i < FlareTextureTable::kCapacity; ++i) new CFlareTexture();
  EXPECT_TRUE(FlaresOf(new CSun(GL_LIGHT0, 20000.0f, false)).empty());
  int fewest = 100, most = 0;
  for (int seed = 1; seed <= 40; ++seed) {
    SeedRandom(static_cast<std::uint32_t>(seed));
    const CSun* sun = new CSun(GL_LIGHT0, 20000.0f, true);
    const std::vector<CLensFlare*> flares = FlaresOf(sun);
    const int count = static_cast<int>(flares.size());
    fewest = std::min(fewest, count);
    most = std::max(most, count);
    // Flare i must lie within [step × (i + 0.5), step × (i + 1.5)]. With 10 flares the step is
    // 0.4, so flare 0 lies in [0.2, 0.6] and flare 9 in [3.8, 4.2]. Brightness falls linearly, for
    // flare 3 of 10 to 1 − 3/9 ≈ 0.667.
    const float step = 4.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
      const CLensFlare& flare = *flares[i];
      EXPECT_GE(flare.m_position, step * (i + 0.5f) - 1e-4f);
      EXPECT_LE(flare.m_position, step * (i + 1.5f) + 1e-4f);
      EXPECT_FLOAT_EQ(flare.m_brightness, 1.0f - static_cast<float>(i) / static_cast<float>(count - 1));
      const CBillboard2d& billboard = *flare.m_billboard;
      EXPECT_GE(billboard.m_size, 0.01f);
      EXPECT_LE(billboard.m_size, 0.06f);
      EXPECT_EQ(billboard.m_blendDestination, static_cast<GLenum>(GL_ONE));
      EXPECT_EQ(billboard.m_aspectWidth, ClampTextureSize(32));
    }
    EXPECT_EQ(flares.back()->m_brightness, 0.0f) << "the last flare is never drawn";
  }
  // Across the 40 seeds both ends of the range, 10 and 15, are reached.
  EXPECT_EQ(fewest, 10);
  EXPECT_EQ(most, 15);
}

// A planet between the camera and the sun hides the flares: they fade out over
// 0.3 seconds of animation and fade in as fast when the sun comes into view.
TEST_F(SunTest, APlanetBetweenCameraAndSunHidesTheFlares) {
  // The eye sits at z = 1000 looking at the origin with a 90° field of view. A sun at z = −20000
  // therefore projects to the screen centre, and one at x = 8000 to the right of it.
  SetDrawingSize(64, 64);
  glViewport(0, 0, 64, 64);
  g_camera.fovX = 90.0f;
  g_camera.nearClip = 1.0f;
  g_camera.farClip = 40000.0f;
  g_camera.eye = Vec3{0.0f, 0.0f, 1000.0f};
  g_camera.target = Vec3{0.0f, 0.0f, 0.0f};
  g_camera.up = Vec3{0.0f, 1.0f, 0.0f};
  ApplyCamera();

  new CFlareTexture();
  SeedRandom(4);
  CPlanet& planet = *new CPlanet(false);
  CPlanet& second = *new CPlanet(true);
  // Only enabled bodies occlude, so at first only the first planet can hide the sun.
  second.SetEnabled(false);
  SetSunOccluders(&planet, &second);
  CSun& sun = *new CSun(GL_LIGHT0, 20000.0f, true);
  sun.Init();
  sun.m_job.MarkUploaded();  // a glow texture is in
  const std::vector<CLensFlare*> flares = FlaresOf(&sun);
  ASSERT_FALSE(flares.empty());

  // Draw recomputes m_occluded for the new position, so each call reports occlusion at that place.
  auto drawAt = [&](Vec3 position) {
    sun.m_position = position;
    sun.Draw();
    return sun.m_occluded;
  };
  // Each step advances the flare fade by 0.1 s of animation. Update then copies the resulting
  // visibility into the flares' billboards.
  auto fade = [&](int steps) {
    for (int i = 0; i < steps; ++i) sun.StepFlareVisibility(0.1f);
    for (CLensFlare* flare : flares) flare->Update();
  };

  const Vec3 behindPlanet{0.0f, 0.0f, -20000.0f};
  const Vec3 inOpenSky{8000.0f, 0.0f, -20000.0f};
  EXPECT_TRUE(drawAt(behindPlanet));
  fade(3);
  EXPECT_EQ(sun.m_flareVisibility, 0.0f);

  EXPECT_FALSE(drawAt(inOpenSky));
  fade(3);
  // Three steps of 0.1 s bring visibility from 0 to its cap of 0.4. Flare 0 has brightness 1, so
  // its billboard alpha is the full 0.4.
  EXPECT_FLOAT_EQ(sun.m_flareVisibility, 0.4f) << "full strength after 0.3 s";
  EXPECT_FLOAT_EQ(flares[0]->m_billboard->m_color.a, 0.4f);
  const Vec3 s = sun.m_screenPosition;
  EXPECT_GT(s.x, 0.5f);
  const CLensFlare& last = *flares.back();
  // The last flare sits on the line from the sun's screen position towards the centre 0.5, at
  // parameter m_position. For s.x = 0.7 and m_position = 4 that gives 0.7 + 4 × (−0.2) = −0.1,
  // past the centre.
  EXPECT_NEAR(last.m_billboard->m_position.x, s.x + last.m_position * (0.5f - s.x), 1e-5f);
  EXPECT_NEAR(last.m_billboard->m_position.y, 0.5f, 1e-3f) << "the axis runs through the screen centre";
  fade(5);
  EXPECT_FLOAT_EQ(sun.m_flareVisibility, 0.4f) << "never above 0.4";

  EXPECT_TRUE(drawAt(behindPlanet));
  fade(3);
  EXPECT_LE(sun.m_flareVisibility, 1e-6f) << "gone 0.3 s after the planet covers the sun";
  EXPECT_LE(flares[0]->m_billboard->m_color.a, 1e-6f);

  EXPECT_TRUE(drawAt(Vec3{0.0f, 0.0f, 20000.0f})) << "behind the camera";

  // Only bodies that are shown hide the sun, and only between eye and sun.
  planet.SetEnabled(false);
  EXPECT_FALSE(drawAt(behindPlanet));
  second.SetEnabled(true);
  // A radius of 1000 at z = −8000 lies on the segment from the eye at z = 1000 to the sun at
  // −20000. At z = 8000 it lies behind the eye instead.
  second.m_radius = 1000.0f;
  second.m_position = Vec3{0.0f, 0.0f, -8000.0f};
  EXPECT_TRUE(drawAt(behindPlanet)) << "the second body between";
  second.m_position = Vec3{0.0f, 0.0f, 8000.0f};
  EXPECT_FALSE(drawAt(behindPlanet)) << "the second body behind the camera";

  // A hidden sun takes its flares with it.
  ShowSuns.Set(0);
  EXPECT_TRUE(drawAt(inOpenSky));
  ShowSuns.Set(1);
  // A disabled sun has no flares at all.
  EXPECT_FALSE(drawAt(inOpenSky));
  fade(3);
  sun.SetEnabled(false);
  // A single 0.1 s step already reaches 0 here, whereas occlusion took three steps to fade out.
  fade(1);
  EXPECT_EQ(sun.m_flareVisibility, 0.0f);
}

// The flares take the colour of the glow on show: it changes when a new glow is
// uploaded, not when the worker prepares the next one in advance.
TEST_F(SunTest, TheTintIsTheShownGlowsColour) {
  SeedRandom(12);
  CSun& sun = *new CSun(GL_LIGHT0, 20000.0f, false);
  ASSERT_TRUE(g_taskWorker.StartWorker(5));
  g_frameClock.Start();
  // The tint's mean channel divided by the sun's brightness is checked to lie within [0.75, 0.85]
  // for every uploaded glow.
  auto meanOverBrightness = [&](const Vec3& tint) { return (tint.x + tint.y + tint.z) / 3.0f / sun.m_brightness; };

  sun.Init();
  ASSERT_TRUE(WaitUntil(
      [&] {
        g_frameClock.Advance();
        UpdateAll();
        return sun.m_job.IsReady();
      },
      60));
  const Vec3 shown = sun.Tint();
  EXPECT_GE(meanOverBrightness(shown), 0.75f - 1e-4f);
  EXPECT_LE(meanOverBrightness(shown), 0.85f + 1e-4f);

  // The glow: bright in the middle, nothing at the rim along the axes.
  std::vector<unsigned char> rgba(static_cast<size_t>(sun.m_size) * sun.m_size * 4);
  glBindTexture(GL_TEXTURE_2D, sun.m_texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  const int n = sun.m_size;
  auto alphaAt = [&](int row, int column) { return rgba[(static_cast<size_t>(row) * n + column) * 4 + 3]; };
  EXPECT_GT(alphaAt(n / 2, n / 2), 200);
  for (int edge : {0, n - 1}) {
    EXPECT_LE(alphaAt(n / 2, edge), 1);
    EXPECT_LE(alphaAt(edge, n / 2), 1);
  }

  // After the upload the planet queues its next glow at once. Waiting until that one is generated
  // shows that preparing it leaves the tint unchanged.
  ASSERT_TRUE(WaitUntil(
      [&] {
        UpdateAll();
        return sun.m_job.IsGenerated();
      },
      60));
  const Vec3 still = sun.Tint();
  EXPECT_EQ(still.x, shown.x);
  EXPECT_EQ(still.y, shown.y);
  EXPECT_EQ(still.z, shown.z);

  // A new scene followed by one update uploads the waiting image, and only then does the tint take
  // its colour.
  sun.Init();
  UpdateAll();
  ASSERT_TRUE(sun.m_job.IsReady());
  const Vec3 next = sun.Tint();
  EXPECT_NE(next.x, shown.x);
  EXPECT_GE(meanOverBrightness(next), 0.75f - 1e-4f);
  EXPECT_LE(meanOverBrightness(next), 0.85f + 1e-4f);
}

// Readers on another thread see whole publications only.
TEST(SunTintTest, AReaderNeverSeesHalfOfAPublication) {
  CSunTint tint;
  constexpr int kPublications = 2000000;
  // Every publication is the triple (k, k + 1, k + 2), so any read that breaks this pattern mixes
  // two publications.
  std::thread writer([&] {
    for (int k = 1; k <= kPublications; ++k) {
      const float v = static_cast<float>(k);
      tint.Publish(Vec3{v, v + 1.0f, v + 2.0f});
    }
  });
  int mixed = 0;
  // The reader stops once it sees the final publication, where x equals kPublications. Reads made
  // before the first publication return all zeros and are not counted.
  for (Vec3 seen = tint.Read(); seen.x < kPublications; seen = tint.Read()) {
    const bool initial = seen.x == 0.0f && seen.y == 0.0f && seen.z == 0.0f;
    if (!initial && (seen.y != seen.x + 1.0f || seen.z != seen.x + 2.0f)) ++mixed;
  }
  writer.join();
  EXPECT_EQ(mixed, 0);
}

}  // namespace
