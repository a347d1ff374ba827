#include "app/objects/smart_object_registry.h"

// No scene object kinds exist yet: the walkers have nothing to walk.
void UpdateAll() {}
void DrawUnorderedAll() {}
void DrawOverlays(bool) {}
void DeleteAll() {}
