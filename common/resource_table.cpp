/*
 * Finds an embedded resource by a linear scan, answering the first record whose id and type both
 * match.
 */
#include "common/resource_table.h"

#include <cstring>

const ResourceRecord* FindResourceRecord(const ResourceRecord* table, const char* type, int id) {
  if (table == nullptr || type == nullptr) return nullptr;
  for (const ResourceRecord* r = table; r->type != nullptr; ++r) {
    if (r->id == id && std::strcmp(r->type, type) == 0) return r;
  }
  return nullptr;
}
