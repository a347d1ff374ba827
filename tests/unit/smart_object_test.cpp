// The scene object base and the registry's walkers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/objects/smart_object.h"
#include "app/objects/smart_object_registry.h"
#include "app/shell/frame_clock.h"
#include "app/shell/tracked_alloc.h"

namespace {

// A global log, because objects are deleted inside the registry's walkers, where the test body has
// no hook of its own.
std::vector<std::string> g_log;

// An object that records what the walkers do with it.
class Probe : public CSmartObject {
 public:
  // Construction alone links the object into the registry at the head, as the first test shows, so
  // the tests only need new.
  Probe(const char* tag, int kind = kKindNone) : tag_(tag) { m_kind = kind; }
  // Logging in the destructor shows exactly where in a walk an object is deleted.
  ~Probe() override { g_log.push_back(std::string("delete ") + tag_); }
  void Update() override {
    CSmartObject::Update();
    g_log.push_back(std::string("update ") + tag_);
    // Marking finished after the base Update makes UpdateAll delete the object straight after its
    // update entry.
    if (finishOnUpdate) m_finished = true;
  }
  void Draw() override { g_log.push_back(std::string("draw ") + tag_); }
  void DrawUnordered() override { g_log.push_back(std::string("unordered ") + tag_); }
  void DrawOverlay() override { g_log.push_back(std::string("overlay ") + tag_); }
  bool finishOnUpdate = false;

 private:
  const char* tag_;
};

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  // DeleteAll in TearDown keeps objects from one test out of the next.
  void TearDown() override { DeleteAll(); }
};

// With d at the head, the walk updates d, deletes it, goes on to c, and unlinks b in the middle,
// so the list ends as c then a.
TEST_F(RegistryTest, WalksNewestFirstAndDeletesFinishedObjectsOnTheWay) {
  auto* a = new Probe("a");
  auto* b = new Probe("b");
  auto* c = new Probe("c");
  auto* d = new Probe("d");
  EXPECT_EQ(RegistryHead(), d);
  d->finishOnUpdate = true;  // the head
  b->finishOnUpdate = true;  // in the middle
  UpdateAll();
  EXPECT_EQ(g_log, (std::vector<std::string>{"update d", "delete d", "update c", "update b", "delete b", "update a"}));
  EXPECT_EQ(RegistryHead(), c);
  EXPECT_EQ(c->m_next, a);
  EXPECT_EQ(a->m_next, nullptr);
}

// DrawKind draws hidden objects too, while the unordered and overlay passes skip them;
// DrawOverlays(false) draws only objects with m_overlayAfterScene off and DrawOverlays(true) the
// rest. CountKind counts the hidden planet as well.
TEST_F(RegistryTest, DrawPassesHonourVisibilityAndKind) {
  auto* hidden = new Probe("hidden", kKindPlanet);
  hidden->m_visible = false;
  auto* below = new Probe("below", kKindMoon);
  below->m_overlayAfterScene = false;
  new Probe("planet", kKindPlanet);
  DrawKind(kKindPlanet);
  EXPECT_EQ(g_log, (std::vector<std::string>{"draw planet", "draw hidden"})) << "kind draws ignore visibility";
  g_log.clear();
  DrawUnorderedAll();
  EXPECT_EQ(g_log, (std::vector<std::string>{"unordered planet", "unordered below"}));
  g_log.clear();
  DrawOverlays(false);
  DrawOverlays(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"overlay below", "overlay planet"}));
  EXPECT_EQ(CountKind(kKindPlanet), 2);
  EXPECT_EQ(CountKind(kKindSun), 0);
}

// Every object takes one tracked allocation, and DeleteAll returns currentBytes to the snapshot
// and leaves the registry empty.
TEST_F(RegistryTest, ObjectsLiveInTrackedMemoryAndAreCounted) {
  const int before = SmartObjectCount();
  const TrackingStats stats = GetTrackingStats();
  new Probe("x");
  new Probe("y");
  EXPECT_EQ(SmartObjectCount(), before + 2);
  EXPECT_EQ(GetTrackingStats().allocations, stats.allocations + 2);
  DeleteAll();
  EXPECT_EQ(SmartObjectCount(), 0);
  EXPECT_EQ(GetTrackingStats().currentBytes, stats.currentBytes);
  EXPECT_EQ(RegistryHead(), nullptr);
}

// The first name fixes the buffer: "abc" leaves room for three characters, so "defghi" becomes
// "de" plus '*'; a shorter later name fits whole, and after an empty first name a later one reads
// as empty.
TEST_F(RegistryTest, NamesKeepTheirFirstBufferSize) {
  auto* o = new Probe("named");
  o->SetName("abc");
  o->SetName("defghi");
  EXPECT_STREQ(o->Name(), "de*");
  auto* p = new Probe("other");
  p->SetName("abcdef");
  p->SetName("xy");
  EXPECT_STREQ(p->Name(), "xy");
  auto* q = new Probe("empty");
  q->SetName("");
  q->SetName("long");
  EXPECT_STREQ(q->Name(), "");
}

// Each update moves the position by velocity times the animation frame time.
TEST_F(RegistryTest, UpdateMovesByTheAnimationFrameTime) {
  auto* o = new Probe("moving");
  o->m_velocity = Vec3{2.0f, 0.0f, -4.0f};
  g_frameClock.Start();
  g_frameClock.Advance();
  UpdateAll();
  const float t = static_cast<float>(g_frameClock.AnimationFrameTime());
  EXPECT_FLOAT_EQ(o->m_position.x, 2.0f * t);
  EXPECT_FLOAT_EQ(o->m_position.z, -4.0f * t);
}

// The step is real frame time over the fade time whatever the time factor; a zero fade time gives
// a step of 1 instead of a division by zero. The last two lines restore a 3-second fade and a time
// factor of 1 for later tests.
TEST(FadeIn, StepIsRealFrameTimeOverTheFadeTime) {
  g_frameClock.Start();
  g_frameClock.SetTimeFactor(0.0);  // paused: fades still run on real time
  g_frameClock.Advance();
  SetObjectFadeInTime(3.0);
  EXPECT_FLOAT_EQ(FadeInStep(), static_cast<float>(g_frameClock.RealFrameTime() / 3.0));
  SetObjectFadeInTime(0.0);
  EXPECT_EQ(FadeInStep(), 1.0f);
  SetObjectFadeInTime(3.0);
  g_frameClock.SetTimeFactor(1.0);
}

}  // namespace
