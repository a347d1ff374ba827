/*
 * Builds the first scene for a seed offscreen and prints what it decided as indented JSON on
 * stdout. RunSceneCommand runs twice. In the user's process it checks the arguments and hands
 * them, with the --set changes, to RunWithPrivateSettings, which starts the program again with the
 * private-run mark. In that second process it parses the same arguments again and calls
 * BuildAndPrint. PrintScene reads the shared globals g_scene, g_slots, g_camera and
 * g_asteroidField between StartLabScene and SceneShutdown. It feeds each value through one
 * JsonWriter, whose depth and first-item state place the commas and indents.
 */
#include "tools/lab/scene_command.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/objects/comet.h"
#include "app/objects/explosion.h"
#include "app/objects/galaxy.h"
#include "app/objects/supernova.h"
#include "app/objects/particle_rings.h"
#include "app/objects/planet_rings.h"
#include "app/objects/star_field.h"
#include "app/objects/asteroid.h"
#include "app/objects/asteroid_field.h"
#include "app/objects/asteroid_texture.h"
#include "app/objects/billboard_2d.h"
#include "app/objects/flare_texture.h"
#include "app/objects/lens_flare.h"
#include "app/objects/planet.h"
#include "app/objects/smart_object_registry.h"
#include "app/objects/sun.h"
#include "app/objects/sphere_body.h"
#include "app/render/camera.h"
#include "app/render/texture_helpers.h"
#include "app/scene/scene.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/shell_state.h"
#include "common/random_generator.h"
#include "platform/gl_context.h"
#include "tools/lab/lab_scene.h"
#include "tools/lab/private_settings_run.h"

namespace {

// The scene is always built at this fixed size, whatever the user's screen.
const int kWidth = 1280, kHeight = 720;

// Writes JSON with keys in the order they are given; floats as %.9g.
class JsonWriter {
 public:
  // Prints the key, if any, and the opening bracket, then goes one level deeper. first_ is set so
  // that the container's first item gets no comma.
  void Open(const char* key, char bracket) {
    Key(key);
    std::printf("%c", bracket);
    first_ = true;
    ++depth_;
  }
  // Steps back out a level, then puts the closing bracket on its own line at the outer indent.
  // first_ is cleared so that the next sibling is preceded by a comma. An empty container still
  // prints as "[" then a line with the indent and "]".
  void Close(char bracket) {
    --depth_;
    std::printf("\n%*s%c", depth_ * 2, "", bracket);
    first_ = false;
  }
  // %.9g keeps nine significant digits, enough for a float value to read back unchanged.
  void Number(const char* key, double value) {
    Key(key);
    std::printf("%.9g", value);
  }
  void Integer(const char* key, long long value) {
    Key(key);
    std::printf("%lld", value);
  }
  void Bool(const char* key, bool value) {
    Key(key);
    std::printf("%s", value ? "true" : "false");
  }
  void Vector(const char* key, const Vec3& v) {
    Key(key);
    std::printf("[%.9g, %.9g, %.9g]", static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
  }

 private:
  // Inside any container, each value starts on a new line indented two spaces per level, after a
  // comma unless it is the first. For example, Open(nullptr, '{') then Integer("scene", 3) prints
  // "{", a newline, two spaces and "\"scene\": 3". A null key is used for array elements and for
  // the outermost object.
  void Key(const char* key) {
    if (depth_ > 0) std::printf("%s\n%*s", first_ ? "" : ",", depth_ * 2, "");
    if (key != nullptr) std::printf("\"%s\": ", key);
    first_ = false;
  }
  // Nesting level: 0 before the outer Open, 1 inside it, and so on; it sets the indent.
  int depth_ = 0;
  // True until the current container has received an item.
  bool first_ = true;
};

// One CSmoothy as an object holding its start value, target, mode and duration, under the given
// key.
void Animator(JsonWriter& json, const char* key, const CSmoothy& smoothy) {
  json.Open(key, '{');
  json.Number("start", smoothy.StartValue());
  json.Number("target", smoothy.Target());
  json.Integer("mode", smoothy.GetMode());
  json.Number("duration", smoothy.Duration());
  json.Close('}');
}

// Array element for one planet; it has no key.
void Planet(JsonWriter& json, const CPlanet* planet) {
  json.Open(nullptr, '{');
  json.Bool("enabled", planet->m_enabled);
  json.Number("radius", planet->m_radius);
  json.Vector("position", planet->m_position);
  // Specular and shininess are printed only for the planet whose m_second is false.
  if (!planet->m_second) {
    json.Vector("specular", planet->m_specular);
    json.Number("shininess", planet->m_shininess);
  }
  json.Close('}');
}

// A sun's flares in the order they were made (the registry walks newest first).
std::vector<const CLensFlare*> FlaresOf(const CSun* sun) {
  std::vector<const CLensFlare*> flares;
  // Keeps only lens flares whose m_sun is this sun. Because the registry runs newest first, the
  // reverse below restores creation order.
  for (CSmartObject* o = RegistryHead(); o != nullptr; o = o->m_next) {
    if (o->m_kind == kKindLensFlare && static_cast<CLensFlare*>(o)->m_sun == sun) flares.push_back(static_cast<CLensFlare*>(o));
  }
  std::reverse(flares.begin(), flares.end());
  return flares;
}

// One sun with its flares nested as an array of position, brightness and billboard size.
void Sun(JsonWriter& json, const CSun* sun) {
  json.Open(nullptr, '{');
  json.Bool("enabled", sun->m_enabled);
  json.Vector("position", sun->m_position);
  json.Number("glowSize", sun->m_glowSize);
  json.Number("glowStrength", sun->m_glowStrength);
  json.Number("brightness", sun->m_brightness);
  json.Number("flickerAmplitude", sun->m_flickerAmplitude);
  json.Open("flares", '[');
  for (const CLensFlare* flare : FlaresOf(sun)) {
    json.Open(nullptr, '{');
    json.Number("position", flare->m_position);
    json.Number("brightness", flare->m_brightness);
    json.Number("size", flare->m_billboard->m_size);
    json.Close('}');
  }
  json.Close(']');
  json.Close('}');
}

// Sections whose slot is empty are left out entirely, so the set of keys varies from scene to
// scene.
void PrintScene() {
  const SceneState& s = g_scene;
  JsonWriter json;
  json.Open(nullptr, '{');
  json.Integer("scene", s.sceneNumber);
  json.Bool("asteroidScene", s.asteroidScene);
  json.Number("sceneInterval", s.sceneInterval);
  // Reported as 0 when there is no desktop-fade slot, whatever g_scene holds.
  json.Number("crossfadeDuration", g_slots.desktopFade != nullptr ? s.crossfadeDuration : 0.0);
  json.Number("firstPlanetRadius", s.firstPlanetRadius);
  json.Number("secondPlanetRadius", s.secondPlanetRadius);
  // A zero vector when there is no second planet slot.
  json.Vector("secondPlanetPosition", g_slots.planets[1] != nullptr ? g_slots.planets[1]->m_position : Vec3{});
  json.Number("orbitSpeed", s.orbitSpeed);
  json.Open("camera", '{');
  Animator(json, "distance", s.distance);
  Animator(json, "elevation", s.elevation);
  Animator(json, "azimuth", s.azimuth);
  json.Vector("target", g_camera.target);
  json.Close('}');
  json.Open("objects", '{');
  json.Open("planets", '[');
  // Null planet slots are skipped, so the array's length is the number of planets that exist.
  for (const CPlanet* planet : g_slots.planets) {
    if (planet != nullptr) Planet(json, planet);
  }
  json.Close(']');
  json.Open("moons", '[');
  for (const CSphereBody* moon : g_slots.moons) {
    if (moon == nullptr) continue;
    json.Open(nullptr, '{');
    json.Bool("enabled", moon->m_enabled);
    json.Number("radius", moon->m_radius);
    json.Vector("position", moon->m_position);
    json.Close('}');
  }
  json.Close(']');
  // The asteroid section appears only when an asteroid texture slot exists. Its tint is taken from
  // that texture, and the field's parameters from g_asteroidField.
  if (const CAsteroidTexture* texture = g_slots.asteroidTexture) {
    const AsteroidField& field = g_asteroidField;
    json.Open("asteroids", '{');
    json.Number("sizeScale", field.sizeScale);
    json.Number("spread", field.spread);
    json.Number("maxSpin", field.maxSpin);
    json.Number("maxSize", field.maxSize);
    json.Number("lumpiness", field.lumpiness);
    json.Vector("tint", texture->m_tint);
    json.Open("field", '[');
    // Only enabled asteroids are listed, so the array holds the asteroids in use rather than every
    // slot.
    for (const CAsteroid* asteroid : g_slots.asteroids) {
      if (!asteroid->m_enabled) continue;
      json.Open(nullptr, '{');
      json.Vector("position", asteroid->m_position);
      json.Number("size", asteroid->m_size);
      json.Vector("scale", asteroid->m_scale);
      json.Vector("spinRate", asteroid->m_spinRate);
      json.Number("boundingRadius", asteroid->m_boundingRadius);
      json.Bool("overlapping", asteroid->m_overlapping);
      json.Close('}');
    }
    json.Close(']');
    json.Close('}');
  }
  if (const CSphereBody* clouds = g_slots.clouds) {
    json.Open("clouds", '{');
    json.Bool("enabled", clouds->m_enabled);
    json.Number("radius", clouds->m_radius);
    json.Vector("tint", clouds->m_tint);
    json.Number("spinRate", clouds->m_spinRate);
    json.Close('}');
  }
  if (const CSphereBody* backdrop = g_slots.backdrop) {
    json.Open("backdrop", '{');
    json.Bool("enabled", backdrop->m_enabled);
    json.Number("radius", backdrop->m_radius);
    json.Close('}');
  }
  json.Open("flareTextures", '[');
  for (const CFlareTexture* texture : g_slots.flareTextures) {
    if (texture == nullptr) continue;
    json.Open(nullptr, '{');
    json.Bool("ring", texture->m_ring);
    json.Close('}');
  }
  json.Close(']');
  json.Open("suns", '[');
  // Only the first sunCount entries of g_slots.suns are printed.
  for (int i = 0; i < g_slots.sunCount; ++i) Sun(json, g_slots.suns[i]);
  json.Close(']');
  if (const CPlanetRings* rings = g_slots.rings) {
    json.Open("smoothRings", '{');
    json.Bool("enabled", rings->m_enabled);
    json.Number("baseRadius", rings->m_baseRadius);
    json.Number("halfSize", rings->m_halfSize);
    json.Number("tiltX", rings->m_tiltX);
    json.Number("tiltZ", rings->m_tiltZ);
    json.Close('}');
  }
  // The particle rings' details are printed only while they are active; otherwise just "active":
  // false appears.
  if (g_slots.particleRings) {
    const ParticleRingsState& rings = ParticleRings();
    json.Open("particleRings", '{');
    json.Bool("active", rings.active);
    if (rings.active) {
      json.Integer("count", rings.count);
      json.Number("planetRadius", rings.planetRadius);
      json.Bool("bigPoints", rings.bigPoints);
      json.Bool("hugePoints", rings.hugePoints);
      json.Vector("color1", rings.color1);
      json.Vector("color2", rings.color2);
      json.Number("band1Inner", rings.band1Inner);
      json.Number("band1Outer", rings.band1Outer);
      json.Number("band2Inner", rings.band2Inner);
      json.Number("band2Outer", rings.band2Outer);
      json.Number("spinRate", rings.spinRate);
      json.Number("tiltX", rings.tiltX);
      json.Number("tiltZ", rings.tiltZ);
    }
    json.Close('}');
  }
  // The star field's values come from StarField() and are printed only when the star-field slot
  // exists.
  if (g_slots.starField) {
    const StarFieldState& stars = StarField();
    json.Open("stars", '{');
    json.Integer("count", stars.count);
    json.Bool("bigStars", stars.bigStars);
    json.Bool("hugeStars", stars.hugeStars);
    json.Number("radius", stars.radius);
    json.Close('}');
  }
  json.Open("galaxies", '[');
  // Galaxies, supernovae and explosions list disabled objects too, with their enabled flag.
  // Comets, further down, leave out the disabled ones.
  for (const CGalaxy* galaxy : g_slots.galaxies) {
    if (galaxy == nullptr) continue;
    json.Open(nullptr, '{');
    json.Bool("enabled", galaxy->m_enabled);
    json.Vector("rotation", Vec3{galaxy->m_rotationX, galaxy->m_rotationY, galaxy->m_rotationZ});
    json.Number("size", galaxy->m_size);
    json.Vector("position", galaxy->m_position);
    json.Close('}');
  }
  json.Close(']');
  json.Open("supernovae", '[');
  for (const CSupernova* supernova : g_slots.supernovae) {
    if (supernova == nullptr) continue;
    json.Open(nullptr, '{');
    json.Bool("enabled", supernova->m_enabled);
    json.Close('}');
  }
  json.Close(']');
  json.Open("comets", '[');
  for (const CComet* comet : g_slots.comets) {
    if (comet == nullptr || !comet->m_enabled) continue;
    json.Open(nullptr, '{');
    json.Vector("position", comet->m_position);
    json.Vector("velocity", comet->m_velocity);
    json.Vector("color", comet->m_color);
    json.Number("width", comet->m_width);
    json.Integer("passes", comet->m_passes);
    json.Bool("mayAim", comet->m_mayAim);
    json.Close('}');
  }
  json.Close(']');
  json.Open("explosions", '[');
  for (const CExplosion* explosion : g_slots.explosions) {
    if (explosion == nullptr) continue;
    json.Open(nullptr, '{');
    json.Bool("enabled", explosion->m_enabled);
    json.Close('}');
  }
  json.Close(']');
  // Only whether the slot exists is reported.
  json.Bool("desktopFade", g_slots.desktopFade != nullptr);
  // The first Close ends "objects"; the second ends the outermost object.
  json.Close('}');
  json.Close('}');
  // Close leaves the final bracket without a newline, so one is added here.
  std::printf("\n");
}

// Runs in a process of its own whose settings are a private copy, overrides
// included: the scene is built and printed, the worker stopped, the objects
// deleted.
int BuildAndPrint(std::uint32_t seed) {
  // StartLabScene builds the objects and the first scene for this seed, at the fixed size. On
  // failure it returns 1 before anything is printed.
  if (!StartLabScene("scene", seed, kWidth, kHeight)) return 1;
  PrintScene();
  // The JSON is flushed to stdout before SceneShutdown deletes the objects.
  std::fflush(stdout);
  SceneShutdown();
  return 0;
}

}  // namespace

// The same argv is parsed in both processes. The parent forwards it unchanged after the mark, so
// the child finds the same seed. The child also collects the --set words, but ignores them, since
// the parent has already applied them to the copy.
int RunSceneCommand(int argc, char** argv) {
  // True only in the relaunched process; the mark is then removed from argc and argv.
  const bool privateRun = InPrivateSettingsRun(&argc, &argv);
  std::uint32_t seed = 0;
  bool haveSeed = false;
  std::vector<std::string> sets;
  for (int i = 0; i < argc; ++i) {
    // Both options need a following word; an option given as the last word falls through to the
    // usage error.
    const bool hasValue = i + 1 < argc;
    // A second --seed fails this test and ends at the usage error below.
    if (std::strcmp(argv[i], "--seed") == 0 && hasValue && !haveSeed) {
      char* end = nullptr;
      long long value = std::strtoll(argv[++i], &end, 10);
      // strtoll accepts base 10 only. The empty-word test catches "", which strtoll would read as
      // 0 with nothing left over. Values from INT32_MIN to UINT32_MAX are allowed, 0 excepted.
      if (*argv[i] == '\0' || *end != '\0' || value < INT32_MIN || value > UINT32_MAX || value == 0) {
        std::fprintf(stderr, "skyloom-lab scene: the seed must be a non-zero 32-bit number\n");
        return 2;
      }
      // Negative seeds wrap to their 32-bit unsigned form: -1 becomes 4294967295.
      seed = static_cast<std::uint32_t>(value);
      haveSeed = true;
    } else if (std::strcmp(argv[i], "--set") == 0 && hasValue && std::strchr(argv[i + 1], '=') != nullptr) {
      sets.push_back(argv[++i]);
    } else {
      std::fprintf(stderr, "skyloom-lab scene: usage: skyloom-lab scene --seed S [--set NAME=VALUE]...\n");
      return 2;
    }
  }
  // Every other check passes without a seed, so its absence is caught only here.
  if (!haveSeed) {
    std::fprintf(stderr, "skyloom-lab scene: usage: skyloom-lab scene --seed S [--set NAME=VALUE]...\n");
    return 2;
  }
  // Only the relaunched process builds the scene; its exit code becomes the parent's.
  if (privateRun) return BuildAndPrint(seed);
  // Copies the settings, applies each change in order to the copy, and runs "skyloom-lab scene"
  // again with the mark and these same arguments.
  return RunWithPrivateSettings("scene", argc, argv, sets);
}
