#pragma once
#include <GL/gl.h>

#include "app/render/point_batches.h"
#include "app/render/vec3.h"

// Particle rings around the main planet: tens of thousands of coloured points
// in two bands, built once per scene and spun at draw time. Not a scene object;
// one module with its state in one place.
struct ParticleRingsState {
  PointBatches points;  // exists only when the scene was set up with them
  bool active = false;  // this scene wears particle rings
  float band1Inner = 0.0f;
  float band1Outer = 0.0f;
  float band2Inner = 0.0f;
  float band2Outer = 0.0f;
  Vec3 color1;
  Vec3 color2;
  float spinRate = 0.0f;   // degrees per second
  float spinAngle = 0.0f;  // degrees, kept within one turn
  float tiltX = 0.0f;
  float tiltZ = 0.0f;
  // What the last build was given (the lab shows it).
  int count = 0;
  float planetRadius = 0.0f;
  bool bigPoints = false;
  bool hugePoints = false;
};

// The point buffer exists only when the scene was set up with particle rings on.
void CreateParticleRingsList();
void DeleteParticleRingsList();
// A new scene starts without particle rings until it builds them.
void DeactivateParticleRings();

// Chooses the bands, colours, spin and tilt and builds `count` points per
// size class around a planet of `planetRadius`: 1.3-pixel points; with
// bigPoints also 2.3- and (count / 3) 3.3-pixel ones, and with hugePoints as
// well (count / 200) 5-pixel ones. Without a point buffer only the spin and the
// tilt are chosen.
void BuildParticleRings(int count, float planetRadius, bool bigPoints, bool hugePoints);
void DrawParticleRings();

const ParticleRingsState& ParticleRings();
