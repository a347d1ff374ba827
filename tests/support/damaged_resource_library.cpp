// A resource library whose pictures are cut off halfway, as a damaged copy on
// disk would hand them out; every other resource is the real one.
#include <cstddef>
#include <cstring>

#include "common/resource_table.h"

extern const ResourceRecord kLibraryResources[];

extern "C" __attribute__((visibility("default"))) int SkyloomFindResource(const char* type, int id,
                                                                         const unsigned char** data,
                                                                         std::size_t* size) {
  const ResourceRecord* record = FindResourceRecord(kLibraryResources, type, id);
  if (record == nullptr) return 0;
  *data = record->data;
  *size = std::strcmp(type, "JPG") == 0 ? record->size / 2 : record->size;
  return 1;
}
