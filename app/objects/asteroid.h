#pragma once
#include <GL/gl.h>

#include "app/objects/smart_object.h"
#include "app/render/vec3.h"

// One tumbling asteroid of an asteroid field: a lumpy sphere stretched along
// its axes, compiled into a display list of its own. Asteroids share their
// texture and their base colour and fade (asteroid_field.h); each adds a small
// colour offset. They spin but never move.
class CAsteroid : public CSmartObject {
 public:
  static constexpr int kRings = 8;      // from the north pole (0) to the south pole (7)
  static constexpr int kRingPoints = 15;  // the last point closes the ring onto the first

  CAsteroid();
  ~CAsteroid() override;

  // A new shape, place, size and spin from the current field, compiled into the
  // display list. Clears the overlapping flag.
  void Build();

  // Spins; an overlapping asteroid switches itself off instead of being shown.
  void Update() override;
  // Expects the shared asteroid texture to be bound already.
  void Draw() override;

  float Offset(int ring, int point) const { return m_offsets[ring * kRingPoints + point]; }
  // The two bounding spheres touch or intersect.
  bool Overlaps(const CAsteroid& other) const;

  Vec3 m_scale;
  Vec3 m_rotation;  // degrees about x, y and z
  Vec3 m_spinRate;  // degrees per second
  float m_size;
  float* m_offsets;  // kRings × kRingPoints radial bumps, fractions of the size
  float m_boundingRadius;
  float m_largestOffset;
  bool m_overlapping;
  GLuint m_list;  // 0 when no list could be had
  Vec3 m_colorOffset;

 private:
  void CompileMesh();
};

// The overlap rule of a new field: asteroid `index` is marked overlapping when
// it touches any earlier asteroid (0 .. index − 1) that is not overlapping
// itself. Makes no draws.
void MarkIfOverlapping(CAsteroid* const* asteroids, int index);
