// Comets, their impacts on the planet, explosions, supernovae and galaxies
// against a real OpenGL context.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "app/objects/comet.h"
#include "app/objects/explosion.h"
#include "app/objects/galaxy.h"
#include "app/objects/planet.h"
#include "app/objects/smart_object_registry.h"
#include "app/objects/supernova.h"
#include "app/render/task_worker.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/frame_clock.h"
#include "common/random_generator.h"
#include "tests/support/gl_test_context.h"

namespace {

float Distance(const Vec3& a, const Vec3& b) {
  Vec3 d = a;
  d.Subtract(b);
  return d.Length();
}

class CometsAndGalaxiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ready()) GTEST_SKIP() << context_.Problem();
  }
  void TearDown() override {
    g_taskWorker.StopWorker();
    SetObjectFadeInTime(3.0);
    DeleteAll();
  }

  // The first planet at the origin with a radius of 100, and the explosion pool
  // idle, as a new scene leaves them.
  void MakePlanetAndPool() {
    planet_ = new CPlanet(false);
    planet_->m_radius = 100.0f;
    for (CExplosion*& explosion : explosions_) {
      explosion = new CExplosion();
      explosion->SetEnabled(false);
    }
  }
  CComet* CometAt(const Vec3& position) {
    auto* comet = new CComet();
    comet->Launch(true);
    comet->m_position = position;
    return comet;
  }
  int ExplosionsRunning() const {
    int n = 0;
    for (const CExplosion* explosion : explosions_) n += explosion->m_enabled ? 1 : 0;
    return n;
  }

  GlTestContext context_{64, 64};
  CPlanet* planet_ = nullptr;
  CExplosion* explosions_[5] = {};
};

TEST_F(CometsAndGalaxiesTest, SixImpactsInOneFrameFillTheFiveExplosionsAndRelaunchAllSix) {
  MakePlanetAndPool();
  SeedRandom(21);
  CComet* comets[6];
  float impactSizes[6];
  for (int i = 0; i < 6; ++i) {
    comets[i] = CometAt(Vec3{10.0f * static_cast<float>(i) + 5.0f, -20.0f, 30.0f});
    impactSizes[i] = comets[i]->ImpactSize();
  }
  const Vec3 firstHit = comets[0]->m_position;

  HandleCometImpacts(comets, 6, planet_, explosions_, 5, true);

  EXPECT_EQ(ExplosionsRunning(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(explosions_[i]->m_duration, impactSizes[i] * 1.5f + 0.5f) << "explosion " << i;
    EXPECT_FLOAT_EQ(explosions_[i]->m_remaining, explosions_[i]->m_duration);
    EXPECT_NEAR(explosions_[i]->m_position.Length(), 100.5f, 0.01f) << "just above the surface";
  }
  Vec3 expected = firstHit;
  expected.Normalize();
  expected.Scale(100.5f);
  EXPECT_LT(Distance(explosions_[0]->m_position, expected), 0.01f) << "above the point of impact";
  for (CComet* comet : comets) {
    EXPECT_NEAR(comet->m_position.Length(), CComet::kLaunchDistance, 1.0f) << "relaunched from the edge of the sky";
    EXPECT_FALSE(comet->m_mayAim) << "a relaunched comet never aims at the planet again";
  }

  // With explosions hidden an impact starts none but still relaunches the comet.
  for (CExplosion* explosion : explosions_) explosion->SetEnabled(false);
  CComet* late = CometAt(Vec3{0.0f, 50.0f, 0.0f});
  HandleCometImpacts(&late, 1, planet_, explosions_, 5, false);
  EXPECT_EQ(ExplosionsRunning(), 0);
  EXPECT_NEAR(late->m_position.Length(), CComet::kLaunchDistance, 1.0f);
}

// A burst ends at the first frame by which its duration has passed, and its
// slot, the only free one, takes the next impact afresh. Frames of real time.
TEST_F(CometsAndGalaxiesTest, AnExplosionEndsAfterItsDurationAndItsSlotTakesTheNextImpact) {
  MakePlanetAndPool();
  SeedRandom(5);
  for (int i = 0; i < 5; ++i) {
    explosions_[i]->Start();
    explosions_[i]->SetDuration(i == 2 ? 0.0f : 100.0f);  // the third lasts half a second
  }
  g_frameClock.Start();
  double elapsed = 0.0, before = 0.0;
  while (explosions_[2]->m_enabled) {
    ASSERT_LT(elapsed, 5.0) << "the burst never ended";
    usleep(1000);  // a frame's work
    g_frameClock.Advance();
    before = elapsed;
    elapsed += g_frameClock.AnimationFrameTime();
    for (CExplosion* explosion : explosions_) explosion->Update();
  }
  EXPECT_GE(elapsed, 0.5 - 1e-4) << "ended early";
  EXPECT_LT(before, 0.5 + 1e-4) << "ended a frame late";
  EXPECT_EQ(ExplosionsRunning(), 4);

  CComet* comet = CometAt(Vec3{0.0f, 0.0f, 50.0f});
  const float duration = comet->ImpactSize() * 1.5f + 0.5f;
  HandleCometImpacts(&comet, 1, planet_, explosions_, 5, true);
  EXPECT_EQ(ExplosionsRunning(), 5);
  EXPECT_FLOAT_EQ(explosions_[2]->m_duration, duration);
  EXPECT_FLOAT_EQ(explosions_[2]->m_remaining, duration) << "the new burst starts from its beginning";
  EXPECT_NEAR(explosions_[2]->m_position.z, 100.5f, 0.01f) << "at the new impact";
}

// Only the first planet, enabled, is hit, and only from within its radius.
TEST_F(CometsAndGalaxiesTest, ACometHitsOnlyTheFirstPlanet) {
  MakePlanetAndPool();
  auto* second = new CPlanet(true);
  second->m_position = Vec3{15000.0f, 0.0f, 0.0f};
  struct Case {
    const char* what;
    Vec3 position;
    bool cometEnabled;
    bool planetEnabled;
    bool hit;
  };
  const Case cases[] = {
      {"on the surface", {0.0f, 0.0f, 100.0f}, true, true, true},
      {"just outside", {0.0f, 0.0f, 100.1f}, true, true, false},
      {"inside the second planet", {15000.0f, 10.0f, 0.0f}, true, true, false},
      {"comet switched off", {0.0f, 10.0f, 0.0f}, false, true, false},
      {"planet switched off", {0.0f, 10.0f, 0.0f}, true, false, false},
  };
  for (const Case& c : cases) {
    for (CExplosion* explosion : explosions_) explosion->SetEnabled(false);
    CComet* comet = CometAt(c.position);
    comet->SetEnabled(c.cometEnabled);
    planet_->SetEnabled(c.planetEnabled);
    HandleCometImpacts(&comet, 1, planet_, explosions_, 5, true);
    EXPECT_EQ(ExplosionsRunning(), c.hit ? 1 : 0) << c.what;
    EXPECT_EQ(Distance(comet->m_position, c.position) > 0.0f, c.hit) << c.what << ": relaunched only on a hit";
  }
}

TEST_F(CometsAndGalaxiesTest, CometsLaunchFromTheSkyAndOneInAHundredAimsAtThePlanet) {
  // A seed whose first launch aims: the aim draw follows the six of the start
  // direction.
  std::uint32_t aimingSeed = 0;
  for (std::uint32_t seed = 1; aimingSeed == 0; ++seed) {
    SeedRandom(seed);
    for (int i = 0; i < 6; ++i) RandomDraw();
    if (RandomDraw() % 100 == 0) aimingSeed = seed;
  }
  for (bool mayAim : {true, false}) {
    CComet& comet = *new CComet();
    SeedRandom(aimingSeed);
    comet.Launch(mayAim);
    const float speed = comet.m_velocity.Length();
    EXPECT_GE(speed, 299.9f);
    EXPECT_LE(speed, 1500.1f);
    EXPECT_NEAR(comet.m_speedFactor, speed / 1500.0f, 1e-4f);
    EXPECT_TRUE(comet.m_width == 1.0f || comet.m_width == 2.0f);
    EXPECT_TRUE(comet.m_passes == 1 || comet.m_passes == 2);
    EXPECT_GE((comet.m_color.x + comet.m_color.y + comet.m_color.z) / 3.0f, 0.8f - 1e-5f);
    // Aimed: heading for the origin from just off the launch sphere.
    const float heading = Dot(comet.m_velocity, comet.m_position) / (speed * comet.m_position.Length());
    if (mayAim) {
      EXPECT_LT(heading, -0.999f);
      EXPECT_NEAR(comet.m_position.Length(), CComet::kLaunchDistance, 70.0f);
    } else {
      EXPECT_GT(heading, -0.999f) << "without aiming the same draws give a free course";
      EXPECT_NEAR(comet.m_position.Length(), CComet::kLaunchDistance, 1.0f);
    }
  }

  // Leaving the sky relaunches the comet in the same update. One frame of a
  // known length, from far enough out that its step cannot bring the comet
  // back inside: the clock's last real frame could be any length.
  CComet& leaving = *new CComet();
  leaving.Launch(false);
  leaving.m_position = Vec3{12000.0f, 0.0f, 0.0f};
  g_frameClock.AdvanceBy(1.0 / 60.0);
  leaving.Update();
  EXPECT_NEAR(leaving.m_position.Length(), CComet::kLaunchDistance, 1.0f);
}

TEST_F(CometsAndGalaxiesTest, SupernovaeTriggerAboutOnceIn200SecondsAndARunningOneIgnoresIgnite) {
  struct Case {
    float frameTime;
    int divisor;
  };
  const Case cases[] = {
      {0.0f, 20001},      // no time passed counts as 0.01 s
      {-0.5f, 20001},
      {0.02f, 10001},
      {0.5f, 401},
      {1e-9f, 32768},     // beyond a draw's reach: capped, not overflowing
  };
  for (const Case& c : cases) EXPECT_EQ(SupernovaTriggerDivisor(c.frameTime), c.divisor) << c.frameTime;

  // One draw per supernova, in order; a zero remainder ignites it. A 100-second
  // frame gives the divisor 3.
  CSupernova* supernovae[2] = {new CSupernova(20000.0f), new CSupernova(20000.0f)};
  EXPECT_FALSE(supernovae[0]->m_enabled) << "idle until ignited";
  std::uint32_t seed = 0;
  for (std::uint32_t s = 1; seed == 0; ++s) {
    SeedRandom(s);
    if (RandomDraw() % 3 == 0 && RandomDraw() % 3 != 0) seed = s;
  }
  SeedRandom(seed);
  TriggerSupernovae(supernovae, 2, 100.0f);
  ASSERT_TRUE(supernovae[0]->m_enabled);
  EXPECT_FALSE(supernovae[1]->m_enabled);
  EXPECT_NEAR(supernovae[0]->m_position.Length(), 20000.0f, 1.0f);
  GLint width = 0;
  glBindTexture(GL_TEXTURE_2D, supernovae[0]->m_texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(width, supernovae[0]->m_size) << "the glow texture is built at ignition";
  const int centre = supernovae[0]->m_size / 2;
  EXPECT_GT(supernovae[0]->m_pixels[centre * supernovae[0]->m_size + centre], 240);
  EXPECT_EQ(supernovae[0]->m_pixels[0], 0) << "nothing in the corners";

  // A running supernova keeps its flare and makes no draws.
  const Vec3 before = supernovae[0]->m_position;
  SeedRandom(77);
  supernovae[0]->Ignite();
  const int next = RandomDraw();
  SeedRandom(77);
  EXPECT_EQ(next, RandomDraw());
  EXPECT_EQ(Distance(before, supernovae[0]->m_position), 0.0f);
}

TEST_F(CometsAndGalaxiesTest, TanRadiusCrowdsTowardsZeroWithinItsRange) {
  SeedRandom(3);
  int small = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const float r = TanRadius(100.0f);
    ASSERT_GE(r, 0.0f);
    ASSERT_LE(r, 100.0f);
    small += r < 10.0f ? 1 : 0;
  }
  EXPECT_NEAR(static_cast<double>(small) / n, 0.38, 0.02);
}

TEST_F(CometsAndGalaxiesTest, GalaxiesKeepAwayFromTheHorizonAndFadeThePreviousPicture) {
  SeedRandom(9);
  CGalaxy& galaxy = *new CGalaxy(20000.0f);
  const float sizeScale = LowDetail.Get() == 1 ? 0.5f : 1.0f;
  for (int i = 0; i < 20; ++i) {
    galaxy.Init();
    EXPECT_NEAR(galaxy.m_position.Length(), 20000.0f, 1.0f);
    EXPECT_GT(std::fabs(galaxy.m_position.y), 0.04f * 20000.0f) << "out of the horizontal band";
    EXPECT_GE(galaxy.m_size, 0.35f * 20000.0f * sizeScale - 1.0f);
    EXPECT_LE(galaxy.m_size, 0.75f * 20000.0f * sizeScale + 1.0f);
    for (float angle : {galaxy.m_rotationX, galaxy.m_rotationY, galaxy.m_rotationZ}) {
      EXPECT_EQ(angle, std::floor(angle));
      EXPECT_LT(angle, 360.0f);
    }
  }

  // The first picture starts from black; later ones keep 20-35 % of the last.
  // The corners lie beyond the reach of any point.
  const int size = galaxy.m_textureSize;
  const int bytes = size * size * 3;
  std::memset(galaxy.m_pixels, 200, bytes);
  galaxy.GenerateGalaxy();
  EXPECT_FALSE(galaxy.m_firstBuild);
  EXPECT_EQ(galaxy.m_pixels[0], 0);
  long lit = 0;
  for (int i = 0; i < bytes; ++i) lit += galaxy.m_pixels[i] > 0 ? 1 : 0;
  EXPECT_GT(lit, bytes / 50) << "the arms are painted";
  std::memset(galaxy.m_pixels, 200, bytes);
  galaxy.GenerateGalaxy();
  EXPECT_GE(galaxy.m_pixels[0], 40);
  EXPECT_LE(galaxy.m_pixels[0], 70);
}

// Dark texels leave the sky as it was; a white texel at full alpha is white.
TEST_F(CometsAndGalaxiesTest, AGalaxyCoversTheSkyOnlyWhereItIsBright) {
  CGalaxy& galaxy = *new CGalaxy(20000.0f);
  galaxy.m_size = 2.0f;
  galaxy.m_rotationX = 90.0f;  // the square faces the viewer, texture row 0 at the bottom
  const int size = galaxy.m_textureSize;
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column)
      std::memset(galaxy.m_pixels + (row * size + column) * 3, column < size / 2 ? 255 : 0, 3);
  galaxy.m_job.Request();
  galaxy.m_job.MarkQueued();
  galaxy.m_job.MarkGenerated();
  galaxy.Update();
  ASSERT_TRUE(galaxy.m_job.IsReady());

  SetObjectFadeInTime(0.0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  context_.Fill(0, 0, 64, 64, 0, 128, 0);
  galaxy.Draw();
  context_.Finish();
  unsigned char left[3], right[3];
  glReadPixels(8, 32, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, left);
  glReadPixels(56, 32, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, right);
  EXPECT_GE(left[0], 250);
  EXPECT_GE(left[1], 250);
  EXPECT_GE(left[2], 250);
  EXPECT_LE(right[0], 2);
  EXPECT_NEAR(right[1], 128, 2);
  EXPECT_LE(right[2], 2);
}

}  // namespace
