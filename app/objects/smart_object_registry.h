#pragma once

class CSmartObject;

// The global list of live scene objects, newest first, and its walkers. Render
// thread only; the list is not locked.

// Puts a new object at the head of the list; called by its constructor.
void LinkIntoRegistry(CSmartObject* object);

// Updates every object; one that reports itself finished is unlinked and deleted
// at once, and the walk goes on with its successor.
void UpdateAll();
void DrawUnorderedAll();
// Draws every object of the kind, visible or not.
void DrawKind(int kind);
// Screen-space objects: those beneath the scene (false) or above it (true).
void DrawOverlays(bool aboveScene);
int CountKind(int kind);
void DeleteAll();
// The newest object, for walks of tests and statistics.
CSmartObject* RegistryHead();
