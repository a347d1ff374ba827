/*
 * Parses a minidump in one pass over its stream directory. Read resets the object, keeps the
 * bytes, checks the signature, and hands each directory entry to a stream reader that fills the
 * exception, module, thread and memory-range lists. U16, U32 and U64 assemble fields byte by byte
 * and check no bounds themselves, so each reader calls Fits on the span before reading it. The
 * memory ranges map process addresses to file offsets for ReadMemory; ReadContext, ReadMemory and
 * ModuleAt work on what a successful Read stored.
 */
#include "tools/lab/minidump_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kSignature = 0x504D444D;  // "MDMP"
constexpr std::uint32_t kHeaderSize = 32;
// These fixed record sizes both bound each count against its stream's size and step from one entry
// to the next.
constexpr std::uint32_t kDirectoryEntrySize = 12;
constexpr std::uint32_t kThreadSize = 48;
constexpr std::uint32_t kModuleSize = 108;
constexpr std::uint32_t kMemoryDescriptorSize = 16;
constexpr std::uint32_t kExceptionStreamSize = 168;
constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

enum StreamType : std::uint32_t {
  kThreadList = 3,
  kModuleList = 4,
  kMemoryList = 5,
  kException = 6,
  kSystemInfo = 7,
  kMemory64List = 9,
};
constexpr std::uint16_t kArchitectureAmd64 = 9;

// The x86-64 CONTEXT: the general registers from rax on, then rip.
constexpr std::uint32_t kContextRax = 0x78;
constexpr std::uint32_t kContextRip = 0xF8;

// Encodes one code point; ReadString passes at most 0x10FFFF, since each one comes from a single
// UTF-16 unit or a surrogate pair.
void AppendUtf8(std::uint32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

bool MinidumpReader::Fits(std::uint64_t offset, std::uint64_t size) const {
  // Checking offset first and then comparing size with what remains means offset + size is never
  // computed, so it cannot wrap: offset 10 with size 2^64-1 on a 100-byte file fails.
  return offset <= bytes_.size() && size <= bytes_.size() - offset;
}

std::uint16_t MinidumpReader::U16(std::uint64_t offset) const {
  // Little-endian: the byte at offset is the low one; the caller must already know offset + 1 is
  // inside the file.
  return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
}

std::uint32_t MinidumpReader::U32(std::uint64_t offset) const {
  return static_cast<std::uint32_t>(U16(offset)) | static_cast<std::uint32_t>(U16(offset + 2)) << 16;
}

std::uint64_t MinidumpReader::U64(std::uint64_t offset) const {
  return static_cast<std::uint64_t>(U32(offset)) | static_cast<std::uint64_t>(U32(offset + 4)) << 32;
}

// A MINIDUMP_STRING: its length in bytes, then UTF-16 text.
bool MinidumpReader::ReadString(std::uint32_t rva, std::string* out) const {
  out->clear();
  if (!Fits(rva, 4)) return false;
  const std::uint32_t length = U32(rva);
  // An odd byte length cannot be UTF-16, and rva + 4ull keeps the sum in 64 bits.
  if (length % 2 != 0 || !Fits(rva + 4ull, length)) return false;
  for (std::uint64_t at = rva + 4ull, end = at + length; at < end; at += 2) {
    std::uint32_t c = U16(at);
    // A high surrogate followed by a low one joins into one code point: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && at + 2 < end && U16(at + 2) >= 0xDC00 && U16(at + 2) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (U16(at + 2) - 0xDC00);
      at += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      // A lone surrogate of either kind becomes U+FFFD.
      c = 0xFFFD;
    }
    AppendUtf8(c, out);
  }
  return true;
}

bool MinidumpReader::Read(std::vector<std::uint8_t> bytes, std::string* why) {
  *this = MinidumpReader();
  bytes_ = std::move(bytes);
  if (!Fits(0, kHeaderSize) || U32(0) != kSignature) {
    *why = "not a minidump (no MDMP signature)";
    return false;
  }
  const std::uint32_t count = U32(8);
  const std::uint32_t directory = U32(12);
  // The count times 12 is computed in 64 bits, so no 32-bit count can overflow it.
  if (!Fits(directory, static_cast<std::uint64_t>(count) * kDirectoryEntrySize)) {
    *why = "the stream directory lies beyond the end of the file";
    return false;
  }
  bool haveThreads = false, haveModules = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t entry = directory + static_cast<std::uint64_t>(i) * kDirectoryEntrySize;
    const std::uint32_t type = U32(entry), size = U32(entry + 4), rva = U32(entry + 8);
    if (type == 0) continue;  // an unused entry
    // Every stream must fit, even one of an unknown type, so the readers can rely on the span rva
    // to rva + size.
    if (!Fits(rva, size)) {
      *why = "stream " + std::to_string(type) + " lies beyond the end of the file";
      return false;
    }
    bool read = true;
    switch (type) {
      case kThreadList:
        // The flag is set even when this read fails; a second thread list finds it set and fails
        // with why still empty.
        read = !haveThreads && ReadThreads(rva, size, why);
        haveThreads = true;
        break;
      case kModuleList:
        read = !haveModules && ReadModules(rva, size, why);
        haveModules = true;
        break;
      // Memory lists may appear more than once; each one only adds ranges.
      case kMemoryList: read = ReadMemoryList(rva, size, why); break;
      case kMemory64List: read = ReadMemory64List(rva, size, why); break;
      case kException:
        // hasException_ is set only by a successful read, so a second exception stream is refused
        // only after the first one succeeded.
        read = !hasException_ && ReadException(rva, size, why);
        break;
      case kSystemInfo:
        // x64_ stays true when the system-info stream is absent or shorter than 2 bytes.
        if (size >= 2) x64_ = U16(rva) == kArchitectureAmd64;
        break;
      default: break;
    }
    if (!read) {
      // A stream reader fills why when it fails, so an empty why here means a repeated stream was
      // refused.
      if (why->empty()) *why = "stream " + std::to_string(type) + " appears twice";
      return false;
    }
  }
  // Only the thread and module lists are required; the exception and memory streams are optional.
  if (!haveModules || !haveThreads) {
    *why = haveModules ? "the dump has no thread list" : "the dump has no module list";
    return false;
  }
  return true;
}

bool MinidumpReader::ReadThreads(std::uint32_t rva, std::uint32_t size, std::string* why) {
  const std::uint32_t count = size >= 4 ? U32(rva) : 0;
  // Dividing instead of multiplying cannot overflow: a size of 100 allows (100 - 4) / 48 = 2
  // threads.
  if (size < 4 || (size - 4) / kThreadSize < count) {
    *why = "the thread list is cut short";
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = rva + 4ull + static_cast<std::uint64_t>(i) * kThreadSize;
    Thread thread;
    thread.id = U32(at);
    // Bytes 24 to 39 hold the stack's memory descriptor (start address, size, file offset), and
    // bytes 40 to 47 hold the context's size and file offset.
    thread.stackStart = U64(at + 24);
    thread.stackSize = U32(at + 32);
    const std::uint32_t stackRva = U32(at + 36);
    thread.contextSize = U32(at + 40);
    thread.contextRva = U32(at + 44);
    if (!Fits(stackRva, thread.stackSize) || !Fits(thread.contextRva, thread.contextSize)) {
      *why = "thread " + std::to_string(thread.id) + ": its stack or context lies beyond the end of the file";
      return false;
    }
    // Stacks become memory ranges, so ReadMemory can serve reads from them.
    AddRange(thread.stackStart, thread.stackSize, stackRva);
    threads_.push_back(thread);
  }
  return true;
}

bool MinidumpReader::ReadModules(std::uint32_t rva, std::uint32_t size, std::string* why) {
  const std::uint32_t count = size >= 4 ? U32(rva) : 0;
  if (size < 4 || (size - 4) / kModuleSize < count) {
    *why = "the module list is cut short";
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = rva + 4ull + static_cast<std::uint64_t>(i) * kModuleSize;
    Module module;
    module.base = U64(at);
    module.size = U32(at + 8);
    module.timeStamp = U32(at + 16);
    // ReadString does its own bounds checks; its failure is reported as the module's name not
    // fitting.
    if (!ReadString(U32(at + 20), &module.path)) {
      *why = "module " + std::to_string(i) + ": its name lies beyond the end of the file";
      return false;
    }
    // VS_FIXEDFILEINFO: present when its signature is.
    const std::uint64_t version = at + 24;
    // The whole 108-byte record already passed the count check, so these reads stay inside the
    // stream.
    if (U32(version) == kFixedFileInfoSignature) {
      module.hasVersion = true;
      module.versionHigh = U32(version + 8);
      module.versionLow = U32(version + 12);
    }
    modules_.push_back(module);
  }
  return true;
}

bool MinidumpReader::ReadMemoryList(std::uint32_t rva, std::uint32_t size, std::string* why) {
  const std::uint32_t count = size >= 4 ? U32(rva) : 0;
  if (size < 4 || (size - 4) / kMemoryDescriptorSize < count) {
    *why = "the memory list is cut short";
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = rva + 4ull + static_cast<std::uint64_t>(i) * kMemoryDescriptorSize;
    // Each descriptor holds a 64-bit start address, then a 32-bit length and a 32-bit file offset.
    const std::uint32_t length = U32(at + 8), data = U32(at + 12);
    if (!Fits(data, length)) {
      *why = "memory range " + std::to_string(i) + " lies beyond the end of the file";
      return false;
    }
    AddRange(U64(at), length, data);
  }
  return true;
}

bool MinidumpReader::ReadMemory64List(std::uint32_t rva, std::uint32_t size, std::string* why) {
  // The 64-bit list starts with a count and one base file offset; the data of the ranges lie back
  // to back from there, so each range's offset is the base plus the lengths before it.
  const std::uint64_t count = size >= 16 ? U64(rva) : 0;
  if (size < 16 || (size - 16) / kMemoryDescriptorSize < count) {
    *why = "the memory list is cut short";
    return false;
  }
  std::uint64_t data = U64(rva + 8);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t at = rva + 16 + i * kMemoryDescriptorSize;
    const std::uint64_t length = U64(at + 8);
    if (!Fits(data, length)) {
      *why = "memory range " + std::to_string(i) + " lies beyond the end of the file";
      return false;
    }
    AddRange(U64(at), length, data);
    // This cannot wrap, because Fits has just shown that data + length lies within the file.
    data += length;
  }
  return true;
}

bool MinidumpReader::ReadException(std::uint32_t rva, std::uint32_t size, std::string* why) {
  if (size < kExceptionStreamSize) {
    *why = "the exception stream is cut short";
    return false;
  }
  exception_.threadId = U32(rva);
  exception_.code = U32(rva + 8);
  exception_.flags = U32(rva + 12);
  exception_.address = U64(rva + 24);
  // The count is clamped to 15, the room the fixed stream has: 40 + 15 × 8 = 160, exactly where
  // the context locator begins.
  const std::uint32_t parameters = std::min<std::uint32_t>(U32(rva + 32), 15);
  for (std::uint32_t i = 0; i < parameters; ++i) exception_.parameters.push_back(U64(rva + 40 + 8ull * i));
  exception_.contextSize = U32(rva + 160);
  exception_.contextRva = U32(rva + 164);
  if (!Fits(exception_.contextRva, exception_.contextSize)) {
    *why = "the exception's context lies beyond the end of the file";
    return false;
  }
  hasException_ = true;
  return true;
}

void MinidumpReader::AddRange(std::uint64_t start, std::uint64_t size, std::uint64_t fileOffset) {
  // Empty ranges are dropped, since they could never answer a read.
  if (size > 0) memory_.push_back({start, size, fileOffset});
}

bool MinidumpReader::ReadContext(std::uint32_t rva, std::uint32_t size, Registers* out) const {
  // Rip's 8 bytes at 0xF8 need a context of at least 0x100 = 256 bytes.
  if (!x64_ || size < kContextRip + 8 || !Fits(rva, size)) return false;
  // general[i] lies at 0x78 + 8i, so rsp (index 4) is at 0x98.
  for (int i = 0; i < 16; ++i) out->general[i] = U64(rva + kContextRax + 8ull * i);
  out->rip = U64(rva + kContextRip);
  return true;
}

bool MinidumpReader::ReadMemory(std::uint64_t address, void* out, std::size_t size) const {
  // A few ranges (the threads' stacks, perhaps overlapping a memory list).
  for (const Range& range : memory_) {
    // The subtraction wraps when address is below start; the first test in the condition rules
    // that case out before into is used.
    const std::uint64_t into = address - range.start;
    // Comparing with range.size - into avoids overflow, and a read that spans two adjacent ranges
    // fails.
    if (address >= range.start && into < range.size && size <= range.size - into) {
      // fileOffset + into stays in the file, because each range passed Fits when it was added.
      std::memcpy(out, bytes_.data() + range.fileOffset + into, size);
      return true;
    }
  }
  return false;
}

const MinidumpReader::Module* MinidumpReader::ModuleAt(std::uint64_t address) const {
  for (const Module& module : modules_)
    if (address >= module.base && address - module.base < module.size) return &module;
  return nullptr;
}

std::string MinidumpReader::FileName(const std::string& path) {
  // Both separators are accepted: "C:\Windows\System32\kernel32.dll" gives "kernel32.dll" on any
  // host.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
