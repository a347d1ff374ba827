/*
 * Writes a plain-text error report for a failed process: a header, what the process recorded of
 * its failure, then what libdwfl reads of that process through its id. WriteProcessDump opens the
 * file and calls WriteFacts and WriteProcessParts in turn. WriteProcessParts lists the loaded
 * modules, walks each thread's stack through OnThread and OnFrame, and then names the modules
 * whose frames had no debugging information. A DumpWriter carries the stream, the libdwfl session,
 * the failed thread's id and the frame counter through the libdwfl callbacks, which share it by
 * pointer.
 */
#include "platform/process_dump.h"

#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/linux/signal_fault.h"

namespace platform {
namespace {

// The general registers of a signal context, in their order there.
const char* const kRegisterNames[SignalFault::kRegisterCount] = {
    "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15", "rdi", "rsi", "rbp", "rbx",
    "rdx", "rax", "rcx", "rsp", "rip", "eflags", "csgsfs", "err", "trapno", "oldmask", "cr2"};

std::string Demangled(const char* name) {
  if (name == nullptr) return "??";
  int status = 0;
  char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  if (status != 0 || plain == nullptr) return name;
  std::string result = plain;
  std::free(plain);
  return result;
}

// Creates each level of the path in turn with mode 0700, and a level that already exists counts as
// done. The search starts at 1 so a leading slash yields no empty part: for "/a/b" it makes "/a"
// and then "/a/b". It returns false at the first level that neither exists nor can be made.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

// Lowercase hex with a 0x prefix; 32 bytes hold any 64-bit value.
std::string Hex(std::uint64_t value) {
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%" PRIx64, value);
  return hex;
}

// Returns the build id as lowercase hex pairs, or "-" when libdwfl gives a length of zero or less.
std::string BuildId(Dwfl_Module* module) {
  const unsigned char* bits = nullptr;
  GElf_Addr vaddr = 0;
  const int length = dwfl_module_build_id(module, &bits, &vaddr);
  std::string id;
  for (int i = 0; i < length; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", bits[i]);
    id += hex;
  }
  return id.empty() ? "-" : id;
}

// State shared by the callbacks of one report; frameIndex counts the frames of the thread being
// walked and is reset for each thread.
struct DumpWriter {
  FILE* out;
  Dwfl* dwfl;
  int faultingThread;
  int frameIndex;
  // Modules of the backtraces without debugging information, in the order met.
  std::vector<Dwfl_Module*> unresolved;
};

// An address as the module's own file gives it (what a symboliser takes):
// without the load address of the module in the failed process.
Dwarf_Addr FileAddress(Dwfl_Module* module, Dwarf_Addr address) {
  Dwarf_Addr bias = 0;
  // With the ELF file loaded, its bias turns the runtime address into a file address; otherwise
  // the module's load start is taken off instead.
  if (dwfl_module_getelf(module, &bias) != nullptr) return address - bias;
  Dwarf_Addr start = 0;
  dwfl_module_info(module, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr);
  return address - start;
}

// One frame: address, function (with the functions inlined at that point,
// innermost first), source line and module.
void WriteFrame(DumpWriter* w, int index, Dwarf_Addr pc, bool activation) {
  // A return address points after the call; the call itself is one byte back.
  const Dwarf_Addr lookup = activation ? pc : pc - 1;
  // All lookups below use lookup rather than pc, so a return address is attributed to its call,
  // while the printed address stays pc.
  Dwfl_Module* module = dwfl_addrmodule(w->dwfl, lookup);
  std::string function = "??";
  std::string where;
  std::string fileAddress;
  const char* moduleName = nullptr;
  if (module != nullptr) {
    moduleName = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    fileAddress = " " + Hex(FileAddress(module, lookup));
    // The symbol table names the function where there is no debugging
    // information (a release build), though not the functions inlined into it.
    GElf_Off offset = 0;
    GElf_Sym symbol;
    const char* name = dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr);
    // Gives, for example, "foo()+0x1c": the demangled symbol and lookup's distance from the
    // symbol's start.
    if (name != nullptr) function = Demangled(name) + "+" + Hex(offset);
    Dwarf_Addr bias = 0;
    // Modules without DWARF are recorded once each, in the order first met, for the unresolved
    // section.
    if (dwfl_module_getdwarf(module, &bias) == nullptr) {
      if (std::find(w->unresolved.begin(), w->unresolved.end(), module) == w->unresolved.end())
        w->unresolved.push_back(module);
    } else if (Dwarf_Die* cu = dwfl_module_addrdie(module, lookup, &bias)) {
      Dwarf_Die* scopes = nullptr;
      // The scopes enclosing the address within its compilation unit, looked up without bias. Each
      // inlined scope's abstract origin gives a name, which is put in front of what function holds
      // so far. A failed call gives no positive count, so the loop is skipped.
      const int count = dwarf_getscopes(cu, lookup - bias, &scopes);
      for (int i = 0; i < count; ++i) {
        if (dwarf_tag(&scopes[i]) != DW_TAG_inlined_subroutine) continue;
        Dwarf_Attribute attribute;
        Dwarf_Die origin;
        if (dwarf_attr_integrate(&scopes[i], DW_AT_abstract_origin, &attribute) != nullptr &&
            dwarf_formref_die(&attribute, &origin) != nullptr) {
          const char* inlined = dwarf_diename(&origin);
          if (inlined != nullptr) function = std::string(inlined) + " (inlined) in " + function;
        }
      }
      std::free(scopes);
    }
    // Adds the source file and line only where the line table covers the address.
    if (Dwfl_Line* line = dwfl_module_getsrc(module, lookup)) {
      int lineNumber = 0;
      const char* file = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr);
      if (file != nullptr) where = std::string(" at ") + file + ":" + std::to_string(lineNumber);
    }
  }
  // One line per frame: index, runtime pc, function, an optional " at file:line", then the module
  // name and file address in brackets.
  std::fprintf(w->out, "    #%-2d 0x%016" PRIx64 " %s%s [%s%s]\n", index, static_cast<std::uint64_t>(pc), function.c_str(),
               where.c_str(), moduleName != nullptr ? moduleName : "?", fileAddress.c_str());
}

int OnFrame(Dwfl_Frame* frame, void* arg) {
  DumpWriter* w = static_cast<DumpWriter*>(arg);
  Dwarf_Addr pc = 0;
  bool activation = false;
  // Stops the walk when a frame has no pc.
  if (!dwfl_frame_pc(frame, &pc, &activation)) return DWARF_CB_ABORT;
  WriteFrame(w, w->frameIndex++, pc, activation);
  // frameIndex is raised before this test, so indices 0 to 127 are written and the walk stops
  // after 128 frames.
  return w->frameIndex < 128 ? DWARF_CB_OK : DWARF_CB_ABORT;
}

int OnThread(Dwfl_Thread* thread, void* arg) {
  DumpWriter* w = static_cast<DumpWriter*>(arg);
  const pid_t tid = dwfl_thread_tid(thread);
  // Heads each thread with its id and marks the one that failed.
  std::fprintf(w->out, "  thread %d%s\n", static_cast<int>(tid), tid == w->faultingThread ? " (failed)" : "");
  w->frameIndex = 0;
  // A note is written only when libdwfl has an error recorded; the next thread is walked either
  // way.
  if (dwfl_thread_getframes(thread, OnFrame, w) != 0 && dwfl_errno() != 0)
    std::fprintf(w->out, "    (the walk stopped: %s)\n", dwfl_errmsg(-1));
  return DWARF_CB_OK;
}

int OnModule(Dwfl_Module* module, void**, const char* name, Dwarf_Addr start, void* arg) {
  DumpWriter* w = static_cast<DumpWriter*>(arg);
  Dwarf_Addr end = 0;
  dwfl_module_info(module, nullptr, nullptr, &end, nullptr, nullptr, nullptr, nullptr);
  // The build id is read from the module's file, which is opened on demand.
  Dwarf_Addr bias = 0;
  // Opening the module's ELF first lets BuildId read the id from the file.
  dwfl_module_getelf(module, &bias);
  std::fprintf(w->out, "  0x%016" PRIx64 "-0x%016" PRIx64 " %s %s\n", static_cast<std::uint64_t>(start),
               static_cast<std::uint64_t>(end), BuildId(module).c_str(), name);
  return DWARF_CB_OK;
}

void WriteProcessParts(FILE* out, int faultingThread, int processId) {
  // Locates the process's ELF files through its /proc entries and debugging information by the
  // standard search.
  static const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, nullptr};
  Dwfl* dwfl = dwfl_begin(&callbacks);
  if (dwfl == nullptr) {
    std::fprintf(out, "modules\n  (none: %s)\n", dwfl_errmsg(-1));
    return;
  }
  DumpWriter w = {out, dwfl, faultingThread, 0, {}};
  dwfl_report_begin(dwfl);
  // Zero means success, a positive value is an errno code and a negative one a libdwfl error,
  // which the message below tells apart.
  const int reported = dwfl_linux_proc_report(dwfl, processId);
  dwfl_report_end(dwfl, nullptr, nullptr);
  std::fprintf(out, "modules\n");
  if (reported != 0) {
    std::fprintf(out, "  (none: %s)\n", reported > 0 ? std::strerror(reported) : dwfl_errmsg(-1));
  } else {
    dwfl_getmodules(dwfl, OnModule, &w, 0);
  }
  std::fprintf(out, "threads\n");
  // Attaching gives libdwfl each thread's registers to unwind from; if it fails, the modules are
  // still listed but no backtrace is written.
  if (dwfl_linux_proc_attach(dwfl, processId, false) != 0) {
    std::fprintf(out, "  (no backtraces: %s)\n", dwfl_errmsg(-1));
  } else {
    dwfl_getthreads(dwfl, OnThread, &w);
  }
  // Frames in modules without debugging information name no inlined
  // functions and no source lines. The build id finds that build's debugging
  // information later, and the file address in each frame is what to look up.
  if (!w.unresolved.empty()) {
    std::fprintf(out, "unresolved\n");
    for (Dwfl_Module* module : w.unresolved) {
      const char* name = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      // For each module without DWARF: its build id, whether it has a symbol table, and its name.
      std::fprintf(out, "  %s %s %s\n", BuildId(module).c_str(), dwfl_module_getsymtab(module) > 0 ? "symbols" : "none",
                   name);
    }
    std::fprintf(out, "  (no debugging information here: look the frames' file addresses up in that of the same build "
                      "id, e.g. addr2line -f -i -C -e <module> <file address>)\n");
  }
  // Ends the session only after the module pointers in w.unresolved have been used.
  dwfl_end(dwfl);
}

// What the failed process recorded of its failure.
void WriteFacts(FILE* out, const ProcessDump& dump) {
  // A zero signal means the details hold no signal, so the signal and data address lines are left
  // out.
  const SignalFault fault = SignalFaultOf(dump.details);
  std::fprintf(out, "thread %d\n", dump.thread);
  std::fprintf(out, "exception 0x%08X %s\n", dump.code, dump.codeName.c_str());
  if (fault.signal != 0) {
    std::fprintf(out, "signal %d (%s) code %d\n", fault.signal, sigabbrev_np(fault.signal), fault.signalCode);
    std::fprintf(out, "data address 0x%016" PRIx64 "\n", fault.dataAddress);
  }
  for (std::int64_t parameter : dump.parameters) std::fprintf(out, "parameter %" PRId64 "\n", parameter);
  std::fprintf(out, "code address 0x%016" PRIx64 "\n", dump.codeAddress);
  std::fprintf(out, "opengl vendor %s\nopengl renderer %s\nopengl version %s\n", dump.glVendor.c_str(),
               dump.glRenderer.c_str(), dump.glVersion.c_str());
  std::fprintf(out, "registers\n");
  if (fault.haveRegisters) {
    // Register names and values pair up by index in the signal context's order.
    for (int i = 0; i < SignalFault::kRegisterCount; ++i)
      std::fprintf(out, "  %-7s 0x%016" PRIx64 "\n", kRegisterNames[i], fault.registers[i]);
  } else {
    std::fprintf(out, "  (none: the program's own failure)\n");
  }
}

}  // namespace

std::string UserErrorReportFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // XDG_STATE_HOME counts only when it is an absolute path; otherwise the folder sits under HOME's
  // .local/state.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/Lumenfold/Skyloom";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/state/Lumenfold/Skyloom";
}

// *path is always set. On failure to make the folders or open the file it returns false with *why
// holding the strerror text. It returns true only when no stream error was flagged and the file
// closed cleanly.
bool WriteProcessDump(const std::string& folder, const std::string& fileName, const ProcessDump& dump,
                      std::string* path, std::string* why) {
  *path = folder + "/" + fileName;
  why->clear();
  // An empty folder is taken as the root, which already exists; O_TRUNC overwrites an earlier
  // report of the same name.
  const int fd = MakeFolders(folder.empty() ? "/" : folder) ? open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  // open's mode applies only when it creates the file; this gives an existing file owner-only
  // access too.
  fchmod(fd, 0600);
  FILE* out = fdopen(fd, "w");

  char when[64];
  const std::time_t now = std::time(nullptr);
  // The time is UTC in ISO 8601 form with a Z suffix.
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
  std::fprintf(out, "Skyloom error report\nformat 2\nproduct %s\nversion %s\nbuilt %s\ntime %s\nprocess %d\n",
               dump.product.c_str(), dump.version.c_str(), dump.built.c_str(), when, dump.processId);
  if (dump.known) {
    WriteFacts(out, dump);
  } else {
    std::fprintf(out, "unread %s\n", dump.unreadWhy.c_str());
  }
  // With nothing known, thread 0 is passed, which matches no Linux thread id, so no thread is
  // marked as failed.
  WriteProcessParts(out, dump.known ? dump.thread : 0, dump.processId);
  std::fprintf(out, "settings\n");
  for (const std::string& line : dump.settings) std::fprintf(out, "  %s\n", line.c_str());
  std::fprintf(out, "end\n");
  // ferror is read before fclose frees the stream; fclose can still fail while flushing buffered
  // output.
  const bool written = std::ferror(out) == 0;
  return std::fclose(out) == 0 && written;
}

}  // namespace platform
