/*
 * Scene objects share these pieces: a constructor that links each new object into the registry and
 * counts it, allocation of objects and names in tracked memory, a default update that moves the
 * object by its velocity, and the main-thread queueing of background jobs. The fade-in step is
 * kept here too, so every object fades in at the same rate.
 */
#include "app/objects/smart_object.h"

#include <cstring>

#include "app/objects/smart_object_registry.h"
#include "app/render/task_worker.h"
#include "app/shell/frame_clock.h"
#include "app/shell/tracked_alloc.h"

namespace {
int g_instanceCount = 0;
double g_fadeInTime = 3.0;
}  // namespace

CSmartObject::CSmartObject()
    : m_next(nullptr),
      m_position{0.0f, 0.0f, 0.0f},
      m_velocity{0.0f, 0.0f, 0.0f},
      m_name(nullptr),
      m_finished(false),
      m_overlayAfterScene(true),
      m_visible(true),
      m_enabled(true),
      m_nameCapacity(0),
      m_kind(kKindNone),
      m_firstBuild(true) {
  LinkIntoRegistry(this);
  ++g_instanceCount;
}

CSmartObject::~CSmartObject() {
  if (m_name != nullptr) TrackedFree(m_name);
  --g_instanceCount;
}

void* CSmartObject::operator new(std::size_t size) { return TrackedAlloc(size); }

void CSmartObject::operator delete(void* block) { TrackedFree(block); }

void CSmartObject::Update() {
  // The velocity is scaled by the animation frame time, not the real one, so objects move with the
  // animation clock.
  Vec3 step = m_velocity;
  step.Scale(static_cast<float>(g_frameClock.AnimationFrameTime()));
  m_position.Add(step);
}

// The first call fixes the capacity. For example, a first name "rings" gives 6 bytes; a later
// "rings 3 7" keeps 5 characters and then overwrites the last one, giving "ring*".
void CSmartObject::SetName(const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  if (m_name == nullptr) {
    m_nameCapacity = length + 1;
    m_name = static_cast<char*>(TrackedAlloc(static_cast<std::size_t>(m_nameCapacity)));
  }
  const int kept = length < m_nameCapacity - 1 ? length : m_nameCapacity - 1;
  std::memcpy(m_name, text, static_cast<std::size_t>(kept));
  m_name[kept] = '\0';
  if (length > kept && m_nameCapacity > 1) m_name[kept - 1] = '*';
}

void CSmartObject::QueueBackgroundJob(CBackgroundJob* job) {
  // A job that is already queued or waiting is left alone, so an object is never put on the
  // worker's queue twice.
  if (!job->NeedsQueueing()) return;
  job->MarkQueued();
  g_taskWorker.EnqueueTask(this);
}

int SmartObjectCount() { return g_instanceCount; }

void SetObjectFadeInTime(double seconds) { g_fadeInTime = seconds; }

// At 60 frames a second with the 3-second default, each frame adds 1/180, so an object needs 180
// frames to become opaque.
float FadeInStep() {
  if (g_fadeInTime == 0.0) return 1.0f;
  return static_cast<float>(g_frameClock.RealFrameTime() / g_fadeInTime);
}
