// Planets against a real OpenGL context: their look, the colouring of a new
// generation, and the hand-over of textures from the worker.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/objects/clouds.h"
#include "app/objects/moon.h"
#include "app/objects/planet.h"
#include "app/objects/space_backdrop.h"
#include "app/objects/smart_object_registry.h"
#include "app/render/task_worker.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/frame_clock.h"
#include "common/random_generator.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/run_program.h"

namespace {

class PlanetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ready()) GTEST_SKIP() << context_.Problem();
  }
  void TearDown() override {
    g_taskWorker.StopWorker();
    DeleteAll();
  }
  GlTestContext context_{64, 64};
};

TEST_F(PlanetTest, RadiiFollowTheDetailAndTheSecondPlanetIsFarLarger) {
  SeedRandom(5);
  // Scene objects belong to the registry: made with new, deleted by it.
  for (int i = 0; i < 50; ++i) {
    const CPlanet& first = *new CPlanet(false);
    const CPlanet& second = *new CPlanet(true);
    EXPECT_GE(first.m_radius, 90.0f);
    EXPECT_LE(first.m_radius, LowDetail.Get() == 1 ? 130.0f : 150.0f);
    EXPECT_GE(second.m_radius, 90.0f);
    EXPECT_LE(second.m_radius, 3000.0f);
    EXPECT_EQ(second.Name(), nullptr) << "the second planet has no description";
    EXPECT_EQ(first.m_specular.x, first.m_specular.z);
    EXPECT_GE(first.m_shininess, 5.0f);
    EXPECT_LE(first.m_shininess, 32.0f);
    DeleteAll();
  }
}

// A later generation keeps the old image's detail and lays new detail only where
// the noise is above the threshold, fading it out towards the poles.
TEST_F(PlanetTest, NewDetailFadesOutTowardsThePoles) {
  CPlanet& planet = *new CPlanet(false);
  planet.m_firstBuild = false;
  const int size = planet.m_size;
  std::vector<unsigned char> noise(static_cast<size_t>(size) * size, 255);
  std::fill(planet.m_pixels, planet.m_pixels + size * size * 3, 90);
  SeedRandom(11);
  planet.Colorize(noise.data());
  auto rowSum = [&](int row) {
    long sum = 0;
    for (int j = 0; j < size * 3; ++j) sum += planet.m_pixels[row * size * 3 + j];
    return sum;
  };
  EXPECT_LT(rowSum(0), rowSum(size / 20)) << "the pole gets no new detail";
  EXPECT_LT(rowSum(size / 20), rowSum(size / 2));
  EXPECT_EQ(rowSum(size / 3), rowSum(size / 2)) << "between the bands every row gets the same";
  // The same draws give the same image.
  std::vector<unsigned char> first(planet.m_pixels, planet.m_pixels + size * size * 3);
  std::fill(planet.m_pixels, planet.m_pixels + size * size * 3, 90);
  planet.m_baseColor = Vec3{0, 0, 0};
  SeedRandom(11);
  planet.Colorize(noise.data());
  EXPECT_EQ(std::vector<unsigned char>(planet.m_pixels, planet.m_pixels + size * size * 3), first);
}

TEST_F(PlanetTest, AStopRequestLeavesThePixelsAndStillHandsTheJobOver) {
  CPlanet& planet = *new CPlanet(false);
  ASSERT_TRUE(g_taskWorker.StartWorker(1));
  ASSERT_TRUE(g_taskWorker.StopWorker());  // the stop request stays set until the next start
  ASSERT_TRUE(g_taskWorker.StopRequested());
  std::fill(planet.m_pixels, planet.m_pixels + 12, 7);
  planet.m_job.MarkQueued();
  planet.RunBackgroundTask();
  EXPECT_EQ(planet.m_pixels[0], 7);
  EXPECT_TRUE(planet.m_firstBuild);
  EXPECT_TRUE(planet.m_job.IsGenerated());
}

// The worker builds the first image; the next update uploads it; the planet
// then queues its next image at once, so a new scene finds it ready.
TEST_F(PlanetTest, TexturesComeFromTheWorkerAndStayOneGenerationAhead) {
  auto* planet = new CPlanet(false);
  ASSERT_TRUE(g_taskWorker.StartWorker(3));
  planet->Init();
  g_frameClock.Start();
  ASSERT_TRUE(WaitUntil(
      [&] {
        g_frameClock.Advance();
        UpdateAll();
        return planet->m_job.IsReady();
      },
      60));
  GLint width = 0;
  glBindTexture(GL_TEXTURE_2D, planet->m_texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(width, planet->m_size);
  EXPECT_FALSE(planet->m_firstBuild);
  // Already queued again; once generated, the next scene's image waits.
  ASSERT_TRUE(WaitUntil(
      [&] {
        UpdateAll();
        return planet->m_job.IsGenerated();
      },
      60));
  planet->Init();
  EXPECT_FALSE(planet->m_job.IsReady());
  UpdateAll();
  EXPECT_TRUE(planet->m_job.IsReady()) << "one update after a new scene the texture is in";
}

TEST_F(PlanetTest, MoonsCloudsAndTheBackdropHaveTheirOwnTextures) {
  ASSERT_TRUE(g_taskWorker.StartWorker(9));  // no stop request while colouring
  const CMoon& moon = *new CMoon();
  EXPECT_EQ(moon.m_size, 32);
  EXPECT_EQ(moon.m_components, 3);
  EXPECT_GE(moon.m_position.x * moon.m_position.x + moon.m_position.y * moon.m_position.y +
                moon.m_position.z * moon.m_position.z,
            500.0f * 500.0f);

  // Clouds never clear completely: after the first generation every alpha byte
  // is at least 10, even where the noise is empty.
  CClouds& clouds = *new CClouds();
  EXPECT_TRUE(clouds.m_translucent);
  std::vector<unsigned char> noise(static_cast<size_t>(clouds.m_size) * clouds.m_size, 0);
  for (size_t i = 0; i < noise.size(); i += 3) noise[i] = 200;
  clouds.Colorize(noise.data());
  unsigned char least = 255;
  for (size_t i = 0; i < noise.size(); ++i) least = std::min(least, clouds.m_pixels[i]);
  EXPECT_EQ(least, kLeastCloudAlpha);
  const size_t middle = static_cast<size_t>(clouds.m_size / 2) * clouds.m_size / 3 * 3;
  EXPECT_EQ(clouds.m_pixels[middle], 200) << "full noise away from the poles";
  EXPECT_EQ(clouds.m_pixels[0], kLeastCloudAlpha) << "no new clouds at the pole row";

  const CSpaceBackdrop& backdrop = *new CSpaceBackdrop();
  EXPECT_FALSE(backdrop.m_lit);
  EXPECT_EQ(backdrop.m_kind, kKindSpaceBackdrop);
}

}  // namespace
