#include "app/objects/asteroid_field.h"

#include "app/objects/asteroid_texture.h"
#include "app/objects/smart_object.h"
#include "app/objects/smart_object_registry.h"
#include "app/render/random.h"
#include "app/render/texture_helpers.h"

AsteroidField g_asteroidField;
ColorRGBA g_asteroidColor;

void RandomizeAsteroidField() {
  AsteroidField& f = g_asteroidField;
  f.sizeScale = RandomTriangular(0.7f, 1.75f);
  f.spread = RandomUniform(900.0f, 1700.0f);
  f.maxSpin = RandomUniform(25.0f, 50.0f);
  f.maxSize = RandomUniform(20.0f, 33.0f);
  f.lumpiness = RandomUniform(0.25f, 0.35f);
  // A new field fades in from nothing. The texture's next image is usually
  // waiting and goes in with the very next update, so the drawing pass would
  // never see it missing and would carry on with the last field's alpha.
  g_asteroidColor.a = 0.0f;
}

void DrawAsteroidField(const CAsteroidTexture& texture) {
  if (!texture.m_job.IsReady()) {
    g_asteroidColor.a = 0.0f;
    return;
  }
  g_asteroidColor.a += FadeInStep();
  g_asteroidColor.r = texture.m_tint.x;
  g_asteroidColor.g = texture.m_tint.y;
  g_asteroidColor.b = texture.m_tint.z;
  BindTextureCounted(texture.m_texture);
  DrawKind(kKindAsteroid);
}
