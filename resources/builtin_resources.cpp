#include "resources/builtin_resources.h"

#include <deque>
#include <mutex>
#include <string>

#include "platform/program_resource.h"

extern const ResourceRecord kBuiltinResources[];

namespace {

// A resource the system keeps for the program, as a record of this table's kind.
struct FoundResource {
  std::string type;
  ResourceRecord record;
};

}  // namespace

const ResourceRecord* FindBuiltinResource(const char* type, int id) {
  if (const ResourceRecord* record = FindResourceRecord(kBuiltinResources, type, id)) return record;
  // Not in the table: one of the program's own resources where the system
  // keeps them (the Windows build's page templates and picture). Each is
  // recorded once; the records live as long as the process.
  static std::mutex mutex;
  static std::deque<FoundResource> found;
  std::lock_guard<std::mutex> lock(mutex);
  for (const FoundResource& f : found) {
    if (f.type == type && f.record.id == id) return &f.record;
  }
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  if (!platform::FindProgramResource(type, id, &data, &size)) return nullptr;
  found.push_back({type, {nullptr, id, data, size}});
  found.back().record.type = found.back().type.c_str();
  return &found.back().record;
}
