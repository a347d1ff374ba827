#include "resources/builtin_resources.h"

extern const ResourceRecord kBuiltinResources[];

const ResourceRecord* FindBuiltinResource(const char* type, int id) {
  return FindResourceRecord(kBuiltinResources, type, id);
}
