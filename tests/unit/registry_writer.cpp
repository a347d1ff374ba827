// Test helper: writes settings values in a loop and reports each committed write
// on stdout, so a test can kill it at any instant and check what survived.
//
//   registry_writer counter            writes "Counter" = 0, 1, 2, ... forever
//   registry_writer names PREFIX N     writes "<PREFIX><i>" = i for i < N
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/registry_store.h"

namespace {

platform::RegValue Dword(unsigned v) {
  platform::RegValue value;
  value.type = platform::kRegDword;
  value.data = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v >> 16),
                static_cast<unsigned char>(v >> 24)};
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  platform::RegistryStore store("Software\\Lumenfold\\Skyloom");
  if (!store.Open()) return 3;
  if (argc == 2 && std::strcmp(argv[1], "counter") == 0) {
    for (unsigned i = 0;; ++i) {
      if (!store.Write("Counter", Dword(i))) return 4;
      std::printf("%u\n", i);
      std::fflush(stdout);
    }
  }
  if (argc == 4 && std::strcmp(argv[1], "names") == 0) {
    int n = std::atoi(argv[3]);
    for (int i = 0; i < n; ++i) {
      if (!store.Write(argv[2] + std::to_string(i), Dword(static_cast<unsigned>(i)))) return 4;
    }
    return 0;
  }
  return 2;
}
