/*
 * Walks an x64 thread's stack in a minidump, from its registers to its first frame, using the
 * unwind information that each module's symbol file supplies. For each program counter, WalkFrom
 * finds the module and symbols. It then either lets Unwind undo that function's prolog codes,
 * following chained entries, to recover the caller's registers, or treats the function as a leaf
 * whose return address sits on top of the stack. Every stack read goes through Read, which takes
 * eight little-endian bytes from the dump. Any failure ends the walk with its reason in
 * Walk::stop.
 */
#include "tools/lab/stack_walker.h"

#include <cinttypes>
#include <cstdio>

namespace {

// UNWIND_INFO: version and flags, prolog size, count of codes, frame register
// and offset; the codes follow, two bytes each.
constexpr std::uint8_t kChainInfo = 0x4;
// Each code names one of these operations in its low four bits, with an operation-specific value
// in the high four.
enum UnwindOperation {
  kPushNonvolatile = 0,
  kAllocLarge = 1,
  kAllocSmall = 2,
  kSetFramePointer = 3,
  kSaveNonvolatile = 4,
  kSaveNonvolatileFar = 5,
  kEpilog = 6,
  kSpare = 7,
  kSaveXmm128 = 8,
  kSaveXmm128Far = 9,
  kPushMachineFrame = 10,
};

// How many two-byte code slots an operation occupies. A large allocation takes 2 slots (size
// divided by 8) when its info is 0, or 3 (a full 32-bit size) otherwise. Far saves take 3, near
// saves 2, and push, small allocation, frame pointer and machine frame take 1.
int Slots(std::uint8_t operation, std::uint8_t info) {
  switch (operation) {
    case kAllocLarge: return info == 0 ? 2 : 3;
    case kSaveNonvolatile:
    case kEpilog:
    case kSaveXmm128: return 2;
    case kSaveNonvolatileFar:
    case kSpare:
    case kSaveXmm128Far: return 3;
    default: return 1;
  }
}

// Uppercase hex with a 0x prefix: 255 gives "0xFF".
std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIX64, value);
  return text;
}

}  // namespace

bool StackWalker::Read(std::uint64_t address, std::uint64_t* out, std::string* why) const {
  std::uint8_t bytes[8];
  if (!dump_.ReadMemory(address, bytes, sizeof bytes)) {
    *why = "the stack at " + Hex(address) + " is not in the dump";
    return false;
  }
  *out = 0;
  // Bytes are assembled from the last to the first, so bytes[0] is the least significant: 01 00 00
  // 00 00 00 00 00 reads as 1.
  for (int i = 7; i >= 0; --i) *out = *out << 8 | bytes[i];
  return true;
}

bool StackWalker::Unwind(const SymbolFile& symbols, const SymbolFile::Unwind& entry, std::uint32_t offset,
                         bool innermost, MinidumpReader::Registers* r, bool* interrupted, std::string* why) const {
  // A reference, so every change to rsp below moves the caller's stack pointer in *r.
  std::uint64_t& rsp = r->general[MinidumpReader::kRsp];
  // Within the prolog only the codes of the instructions already done apply;
  // a caller's frame is past its prolog. (A fault in an epilog is not told
  // apart: the code bytes are not in the dump.)
  std::uint32_t prologOffset = innermost ? offset - entry.begin : UINT32_MAX;
  // Starts at the function's own unwind entry; the chain below may move it on.
  std::uint32_t infoOffset = entry.info;
  bool machineFrame = false;
  // More than 32 chained entries is treated as broken, which stops a chain that loops.
  for (int chain = 0;; ++chain) {
    const std::vector<std::uint8_t>* info = symbols.Info(infoOffset);
    if (info == nullptr || info->size() < 4 || chain > 32) {
      *why = "the unwind information at " + Hex(infoOffset) + " is missing or broken";
      return false;
    }
    const std::vector<std::uint8_t>& b = *info;
    // The first header byte holds the version in its low three bits and the flags above them. The
    // third byte is the number of code slots. The fourth holds the frame register and its offset,
    // which is scaled by 16.
    const std::uint8_t version = b[0] & 7, flags = b[0] >> 3, count = b[2];
    const std::uint8_t frameRegister = b[3] & 0xF, frameOffset = b[3] >> 4;
    if ((version != 1 && version != 2) || b.size() < 4u + 2u * count) {
      *why = "the unwind information at " + Hex(infoOffset) + " is of an unknown kind";
      return false;
    }
    auto code = [&](int i) { return b[4 + 2 * i]; };
    auto operation = [&](int i) { return static_cast<std::uint8_t>(b[5 + 2 * i] & 0xF); };
    auto opInfo = [&](int i) { return static_cast<std::uint8_t>(b[5 + 2 * i] >> 4); };
    auto slot = [&](int i) { return static_cast<std::uint32_t>(b[4 + 2 * i] | b[5 + 2 * i] << 8); };

    // The frame the saves are relative to: the frame register less its
    // offset once the prolog has set it, else the stack pointer.
    std::uint64_t frame = rsp;
    if (frameRegister != 0) {
      // A pre-pass. Saves are relative to the frame, so the frame must be known before any code is
      // undone; it comes from the frame register only once the set-frame instruction has run.
      for (int i = 0; i < count; i += Slots(operation(i), opInfo(i)))
        if (operation(i) == kSetFramePointer && code(i) <= prologOffset)
          frame = r->general[frameRegister] - 16ull * frameOffset;
    }
    for (int i = 0; i < count;) {
      const std::uint8_t op = operation(i), opinfo = opInfo(i);
      const int slots = Slots(op, opinfo);
      // Guards every read of a code's extra slots against running past the declared count.
      if (i + slots > count) {
        *why = "the unwind information at " + Hex(infoOffset) + " is cut short";
        return false;
      }
      // Codes are stored latest first, so walking them in order undoes the prolog backwards. Take
      // a pc 5 bytes into the function, with a push at offset 1 and an allocation at offset 8:
      // only the push is undone.
      if (code(i) <= prologOffset || (version == 2 && op == kEpilog)) {
        std::uint64_t value = 0;
        switch (op) {
          case kPushNonvolatile:
            if (!Read(rsp, &value, why)) return false;
            r->general[opinfo] = value;
            rsp += 8;
            break;
          // With info 0, the next slot holds the size divided by 8 (0x10 gives 128 bytes);
          // otherwise the next two slots hold the size itself.
          case kAllocLarge: rsp += opinfo == 0 ? slot(i + 1) * 8ull : (slot(i + 1) | slot(i + 2) << 16); break;
          // Sizes from 8 to 128 bytes in steps of 8: info 3 gives 32.
          case kAllocSmall: rsp += opinfo * 8ull + 8; break;
          case kSetFramePointer: rsp = frame; break;
          case kSaveNonvolatile:
          case kSaveNonvolatileFar: {
            // Near saves store the offset divided by 8 in one slot; far saves store the full
            // offset in two slots.
            const std::uint64_t at = frame + (op == kSaveNonvolatile ? slot(i + 1) * 8ull : (slot(i + 1) | slot(i + 2) << 16));
            if (!Read(at, &value, why)) return false;
            r->general[opinfo] = value;
            break;
          }
          case kPushMachineFrame: {
            if (opinfo != 0) rsp += 8;  // an error code above the frame
            std::uint64_t stack = 0;
            // The interrupted rip is at the top of the pushed frame, and the interrupted stack
            // pointer three words above it, past CS and the flags.
            if (!Read(rsp, &value, why) || !Read(rsp + 24, &stack, why)) return false;
            r->rip = value;
            rsp = stack;
            machineFrame = true;
            break;
          }
          case kEpilog:
          case kSaveXmm128:
          case kSaveXmm128Far: break;  // nothing the walk needs
          default:
            *why = "unknown unwind operation " + std::to_string(op);
            return false;
        }
      }
      i += slots;
    }
    if ((flags & kChainInfo) == 0) break;
    // The function's main entry: all of its codes apply.
    const std::size_t chained = 4 + 2 * ((count + 1) & ~1);
    if (b.size() < chained + 12) {
      *why = "the unwind information at " + Hex(infoOffset) + " is cut short";
      return false;
    }
    infoOffset = static_cast<std::uint32_t>(b[chained + 8] | b[chained + 9] << 8 | b[chained + 10] << 16 |
                                            static_cast<std::uint32_t>(b[chained + 11]) << 24);
    // Every code of the chained entry applies, since the pc lies outside its prolog.
    prologOffset = UINT32_MAX;
  }
  *interrupted = machineFrame;
  // A machine frame already supplied rip and the stack pointer. Otherwise the return address is
  // popped from where the prolog was undone to.
  if (!machineFrame) {
    if (!Read(rsp, &r->rip, why)) return false;
    rsp += 8;
  }
  return true;
}

StackWalker::Walk StackWalker::WalkFrom(MinidumpReader::Registers r) const {
  Walk walk;
  // The first pc is the thread's own rip rather than a return address, so it is used as it stands.
  walk.frames.push_back({r.rip, false});
  for (;;) {
    const Frame& frame = walk.frames.back();
    const MinidumpReader::Module* module = dump_.ModuleAt(frame.pc);
    if (module == nullptr) {
      walk.stop = Hex(frame.pc) + " lies in no module";
      return walk;
    }
    // symbols_ supplies a module's symbols, or null when it has none.
    const SymbolFile* symbols = symbols_(*module);
    if (symbols == nullptr) {
      walk.stop = "no symbols for " + MinidumpReader::FileName(module->path);
      return walk;
    }
    // A return address may follow a call that ends its function: the call
    // itself says which function's frame this is.
    const auto offset = static_cast<std::uint32_t>(frame.pc - module->base - (frame.returnAddress ? 1 : 0));
    const std::uint64_t stack = r.general[MinidumpReader::kRsp];
    bool interrupted = false;
    if (const SymbolFile::Unwind* entry = symbols->UnwindAt(offset)) {
      // A frame reached through a return address is a caller, so its prolog is complete. The
      // innermost frame, or one that follows an interrupt, may stop mid-prolog.
      if (!Unwind(*symbols, *entry, offset, !frame.returnAddress, &r, &interrupted, &walk.stop)) return walk;
    } else {
      // A leaf function: the return address is on top of the stack.
      if (!Read(stack, &r.rip, &walk.stop)) return walk;
      // Nothing was pushed or saved in a leaf, so only the return address is popped.
      r.general[MinidumpReader::kRsp] = stack + 8;
    }
    if (r.rip == 0) {
      walk.stop = "the thread's first frame";
      return walk;
    }
    // Each caller's frame must lie strictly higher on the stack; this stops a walk that would
    // otherwise repeat the same frame forever.
    if (r.general[MinidumpReader::kRsp] <= stack) {
      walk.stop = "the stack pointer did not move up";
      return walk;
    }
    if (walk.frames.size() >= kFrameLimit) {
      walk.stop = "more than " + std::to_string(kFrameLimit) + " frames";
      return walk;
    }
    // After a machine frame, rip is the exact interrupted instruction. It is marked as no return
    // address, so it is neither moved back a byte nor treated as past its prolog.
    walk.frames.push_back({r.rip, !interrupted});
  }
}
