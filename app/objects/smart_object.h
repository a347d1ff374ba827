#pragma once
#include <cstddef>

#include "app/render/background_job.h"
#include "app/render/background_task.h"
#include "app/render/vec3.h"

// Kind tags of the scene object classes; -1 means none.
enum ObjectKind {
  kKindNone = -1,
  kKindBillboard2d = 0,
  kKindBillboard3d = 1,
  kKindDesktopFade = 2,
  kKindAsteroid = 3,
  kKindAsteroidTexture = 4,
  kKindClouds = 5,
  kKindComet = 6,
  kKindExplosion = 7,
  kKindGalaxy = 8,
  kKindLensFlare = 9,
  kKindFlareTexture = 10,
  kKindMoon = 11,
  kKindPlanet = 12,
  kKindSpaceBackdrop = 13,
  kKindSun = 14,
  kKindSupernova = 15,
};

// The base of everything shown in a scene. An object links itself into the
// registry when it is constructed; from then on the registry owns it, updates
// it every frame, calls its draw operations in the frame's passes and finally
// deletes it. Objects and their buffers live in tracked memory.
class CSmartObject : public CBackgroundTask {
 public:
  CSmartObject();
  virtual ~CSmartObject();
  CSmartObject(const CSmartObject&) = delete;
  CSmartObject& operator=(const CSmartObject&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  virtual void DrawUnordered() {}
  virtual void Draw() {}
  virtual void DrawOverlay() {}
  // Moves the object by its velocity over the animation frame time.
  virtual void Update();
  void RunBackgroundTask() override {}
  virtual bool IsFinished() { return m_finished; }
  virtual void SetEnabled(bool enabled) { m_enabled = enabled; }

  // Stores a description text in a buffer sized by the first call; later,
  // longer texts are cut and end in "*".
  void SetName(const char* text);
  const char* Name() const { return m_name; }

  CSmartObject* m_next;
  Vec3 m_position;
  Vec3 m_velocity;
  char* m_name;
  bool m_finished;
  bool m_overlayAfterScene;
  bool m_visible;
  bool m_enabled;
  int m_nameCapacity;
  int m_kind;
  bool m_firstBuild;  // until the first background generation has finished

 protected:
  // The main-thread halves of the background texture protocol, run at the
  // start of Update: queue the next generation when none is queued or waiting.
  void QueueBackgroundJob(CBackgroundJob* job);
};

// Number of live objects.
int SmartObjectCount();

// The fade-in of objects: the alpha an object gains per drawn frame is the real
// frame time over the fade-in time (3 seconds; 0 makes objects appear at once).
void SetObjectFadeInTime(double seconds);
float FadeInStep();
