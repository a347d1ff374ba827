// The GL state switches and texture helpers on a real OpenGL context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>

#include "app/render/render_switches.h"
#include "app/render/texture_helpers.h"
#include "app/settings/settings_catalogue.h"
#include "tests/support/gl_test_context.h"

namespace {

// Runs on a real 32×32 OpenGL context and checks three things: the enable helpers follow their
// render switch while the disable helpers always turn the capability off, texture sizes are
// clamped to the smaller of the GL limit and the configured cap, and each texture bind is counted.
// SetUp skips the test when no context is available. SetUp and TearDown both reset
// g_renderSwitches, so switches set in one test never reach the next.
class GlHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ready()) GTEST_SKIP() << context_.Problem();
    g_renderSwitches = RenderSwitches();
  }
  void TearDown() override { g_renderSwitches = RenderSwitches(); }

  GlTestContext context_{32, 32};
};

TEST_F(GlHelpersTest, EnablesFollowTheirSwitchDisablesAlwaysDisable) {
  const struct {
    const char* what;
    GLenum capability;
    bool RenderSwitches::*flag;
    void (*enable)();
    void (*disable)();
  } cases[] = {
      {"blending", GL_BLEND, &RenderSwitches::blending, EnableBlend, DisableBlend},
      {"texturing", GL_TEXTURE_2D, &RenderSwitches::texturing, [] { EnableTexturing(); }, DisableTexturing},
      {"lighting", GL_LIGHTING, &RenderSwitches::lighting, EnableLighting, DisableLighting},
  };
  for (const auto& c : cases) {
    for (bool on : {true, false}) {
      g_renderSwitches.*c.flag = on;
      // Starting from off means a passing check shows the helper's own effect, not state left from
      // an earlier pass.
      glDisable(c.capability);
      c.enable();
      EXPECT_EQ(glIsEnabled(c.capability) == GL_TRUE, on) << c.what << " switch " << on;
      // Starting from on proves the disable helper really clears it, whatever the switch says.
      glEnable(c.capability);
      c.disable();
      EXPECT_FALSE(glIsEnabled(c.capability)) << c.what << " switch " << on;
    }
  }

  // The bitmap font forces texturing on whatever the switch says.
  g_renderSwitches.texturing = false;
  glDisable(GL_TEXTURE_2D);
  EnableTexturing(true);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(GlHelpersTest, ClampTextureSizeTakesTheSmallestLimit) {
  GLint glMax = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glMax);
  ASSERT_GE(glMax, 512);
  EXPECT_EQ(MaxTextureSize(), glMax);

  LowDetail.Set(0);
  // A cap of 512 under a GL limit of at least 512 (asserted above) turns 2048 into 512 and leaves
  // 300 as it is.
  MaxTextureSizePixels.Set(512);
  ComputeTextureSizeCap(false);
  EXPECT_EQ(ClampTextureSize(2048), 512);
  EXPECT_EQ(ClampTextureSize(300), 300);

  // A cap of 0 leaves only the GL limit, so glMax × 2 comes back as glMax.
  MaxTextureSizePixels.Set(0);
  ComputeTextureSizeCap(false);
  EXPECT_EQ(TextureSizeCap(), 0);
  EXPECT_EQ(ClampTextureSize(2048), std::min(2048, glMax));
  EXPECT_EQ(ClampTextureSize(glMax * 2), glMax);
}

TEST_F(GlHelpersTest, EveryBindIsCounted) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  ResetTextureCounters();
  int residentAnswers = 0;
  // Residency depends on the driver, so the expected resident count is taken from the calls' own
  // answers.
  for (int i = 0; i < 3; ++i) residentAnswers += BindTextureCounted(texture) ? 1 : 0;
  EXPECT_EQ(TexturesBound(), 3);
  EXPECT_EQ(TexturesResident(), residentAnswers);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), texture);

  ResetTextureCounters();
  EXPECT_EQ(TexturesBound(), 0);
  EXPECT_EQ(TexturesResident(), 0);
  glDeleteTextures(1, &texture);
}

}  // namespace
