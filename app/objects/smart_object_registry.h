#pragma once

// The global list of live scene objects and its walkers. Objects register
// themselves when they are created; the registry updates, draws and finally
// deletes them.
void UpdateAll();
void DrawUnorderedAll();
// Screen-space objects: those beneath the scene (false) or above it (true).
void DrawOverlays(bool aboveScene);
void DeleteAll();
