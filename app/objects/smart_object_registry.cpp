/*
 * Live objects are kept in a singly linked list threaded through m_next, with the newest at the
 * head. The walkers below update, draw, count and delete objects in that order. The list is the
 * only owner, so deleting an object here is the only way it is destroyed.
 */
#include "app/objects/smart_object_registry.h"

#include "app/objects/smart_object.h"

namespace {
CSmartObject* g_head = nullptr;
}

void LinkIntoRegistry(CSmartObject* object) {
  object->m_next = g_head;
  g_head = object;
}

void UpdateAll() {
  CSmartObject* previous = nullptr;
  CSmartObject* object = g_head;
  while (object != nullptr) {
    // The successor is read before Update and before any delete, so unlinking and freeing the
    // current object does not break the walk.
    CSmartObject* next = object->m_next;
    object->Update();
    if (object->IsFinished()) {
      if (previous == nullptr) {
        g_head = next;
      } else {
        previous->m_next = next;
      }
      delete object;
    } else {
      previous = object;
    }
    object = next;
  }
}

void DrawUnorderedAll() {
  for (CSmartObject* o = g_head; o != nullptr; o = o->m_next) {
    // Objects with m_visible false, such as the rings, are skipped here and must be drawn by
    // whoever owns them.
    if (o->m_visible) o->DrawUnordered();
  }
}

void DrawKind(int kind) {
  for (CSmartObject* o = g_head; o != nullptr; o = o->m_next) {
    if (o->m_kind == kind) o->Draw();
  }
}

void DrawOverlays(bool aboveScene) {
  for (CSmartObject* o = g_head; o != nullptr; o = o->m_next) {
    if (o->m_visible && o->m_overlayAfterScene == aboveScene) o->DrawOverlay();
  }
}

int CountKind(int kind) {
  int count = 0;
  for (CSmartObject* o = g_head; o != nullptr; o = o->m_next) {
    if (o->m_kind == kind) ++count;
  }
  return count;
}

void DeleteAll() {
  while (g_head != nullptr) {
    CSmartObject* next = g_head->m_next;
    delete g_head;
    g_head = next;
  }
}

CSmartObject* RegistryHead() { return g_head; }
