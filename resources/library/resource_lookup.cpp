// The resource library's single export: the bytes of a resource by (type, number).
#include <cstddef>

#include "common/resource_table.h"

extern const ResourceRecord kLibraryResources[];

extern "C" __attribute__((visibility("default"))) int SkyloomFindResource(const char* type, int id,
                                                                         const unsigned char** data,
                                                                         std::size_t* size) {
  const ResourceRecord* record = FindResourceRecord(kLibraryResources, type, id);
  if (record == nullptr) return 0;
  *data = record->data;
  *size = record->size;
  return 1;
}
