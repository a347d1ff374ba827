#pragma once
#include <cstddef>

// One embedded resource: a custom type name ("JPG", "OGG", "DIALOG", ...), its
// number and its bytes. Tables end with a record whose type is null.
struct ResourceRecord {
  const char* type;
  int id;
  const unsigned char* data;
  std::size_t size;
};

// The record of (type, id) in a null-terminated table, or nullptr.
const ResourceRecord* FindResourceRecord(const ResourceRecord* table, const char* type, int id);
