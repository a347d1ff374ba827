/*
 * Turns a parsed minidump into a plain-text failure report. WriteDumpReport reads the dump and
 * then writes four sections in order: the exception, the module list, each thread's stack as
 * walked by StackWalker, and a note per module on its symbol file. Symbols caches, by module base
 * address, the symbol file found for each module and why one was or was not used. Both Place and
 * the stack walker ask Symbols, so each module's file is searched for and parsed at most once.
 * Place describes an address as a module, offset, function and source line, as far as the symbols
 * allow.
 */
#include "tools/lab/dump_report.h"

#include <cinttypes>
#include <map>
#include <memory>

#include "app/crash/exception_name.h"
#include "common/formatted_text.h"
#include "tools/lab/minidump_reader.h"
#include "tools/lab/stack_walker.h"
#include "tools/lab/symbol_file.h"

namespace {

constexpr std::uint32_t kAccessViolation = 0xC0000005;
constexpr std::uint32_t kInPageError = 0xC0000006;

// The symbol files of the dump's modules, each looked for once.
class Symbols {
 public:
  explicit Symbols(const FindSymbolFile& find) : find_(find) {}

  const SymbolFile* For(const MinidumpReader::Module& module) {
    // A repeated call for the same base returns the cached result, which is nullptr for a module
    // that had no usable file.
    auto known = modules_.find(module.base);
    if (known != modules_.end()) return known->second.symbols.get();
    // The entry is created before the search, so a failed search is remembered too and still shows
    // up in Notes.
    Entry& entry = modules_[module.base];
    entry.name = MinidumpReader::FileName(module.path);
    const std::size_t dot = entry.name.find_last_of('.');
    // The module's last extension is replaced: "app.dll" gives "app.sym", and a name without a dot
    // just gets ".sym" added.
    const std::string wanted = (dot == std::string::npos ? entry.name : entry.name.substr(0, dot)) + ".sym";
    FoundSymbolFile found;
    if (!find_(wanted, &found)) {
      entry.note = "no symbols found (" + wanted + ")";
      return nullptr;
    }
    auto symbols = std::make_unique<SymbolFile>();
    std::string why;
    if (!symbols->Parse(found.text, &why)) {
      entry.note = found.path + " unreadable: " + why;
    } else if (symbols->TimeStamp() != module.timeStamp || symbols->ImageSize() != module.size) {
      entry.note = found.path + " is of another build (not used)";
    } else {
      entry.note = found.path;
      entry.symbols = std::move(symbols);
    }
    return entry.symbols.get();
  }

  // One line per module looked up, in the order of their addresses.
  std::string Notes() const {
    std::string text;
    // std::map keeps the entries sorted by base address, which gives the address order.
    for (const auto& [base, entry] : modules_) text += "  " + entry.name + ": " + entry.note + "\n";
    return text;
  }

 private:
  struct Entry {
    std::string name, note;
    std::unique_ptr<SymbolFile> symbols;
  };
  const FindSymbolFile& find_;
  std::map<std::uint64_t, Entry> modules_;
};

// "module+0xOFFSET function+0xN at file:line", as far as known.
std::string Place(const MinidumpReader& dump, Symbols* symbols, std::uint64_t pc, bool returnAddress) {
  const MinidumpReader::Module* module = dump.ModuleAt(pc);
  // An address outside every module is printed bare, as 16 hex digits.
  if (module == nullptr) return FormattedText("0x%016" PRIX64 " (in no module)", pc);
  const std::uint64_t offset = pc - module->base;
  std::string text = MinidumpReader::FileName(module->path) + FormattedText("+0x%" PRIX64, offset);
  const SymbolFile* file = symbols->For(*module);
  if (file == nullptr) return text;
  // A return address is named by its call, the instruction before it.
  const auto lookup = static_cast<std::uint32_t>(offset - (returnAddress ? 1 : 0));
  if (const SymbolFile::Function* function = file->FunctionAt(lookup)) {
    // The offset shown after the function name is measured from the real pc, not from the adjusted
    // lookup address.
    text += " " + function->name + FormattedText("+0x%" PRIX64, offset - function->start);
    if (const SymbolFile::Line* line = file->LineAt(lookup)) text += FormattedText(" at %s:%d", line->file.c_str(), line->line);
  }
  return text;
}

std::string Version(const MinidumpReader::Module& module) {
  if (!module.hasVersion) return "-";
  // Each 32-bit half holds two 16-bit parts, high part first: versionHigh 0x00010002 and
  // versionLow 0x00030004 give 1.2.3.4.
  return FormattedText("%u.%u.%u.%u", module.versionHigh >> 16, module.versionHigh & 0xFFFF, module.versionLow >> 16,
                module.versionLow & 0xFFFF);
}

}  // namespace

bool WriteDumpReport(std::vector<std::uint8_t> bytes, const FindSymbolFile& find, std::string* report,
                     std::string* why) {
  MinidumpReader dump;
  if (!dump.Read(std::move(bytes), why)) return false;
  Symbols symbols(find);
  StackWalker walker(dump, [&symbols](const MinidumpReader::Module& m) { return symbols.For(m); });
  std::string& out = *report;
  out.clear();

  MinidumpReader::Registers failed;
  bool haveFailed = false;
  if (dump.HasException()) {
    const MinidumpReader::Exception& e = dump.GetException();
    out += FormattedText("exception 0x%08X ", e.code) + ExceptionName(e.code) + "\n";
    if ((e.code == kAccessViolation || e.code == kInPageError) && e.parameters.size() >= 2) {
      // The first parameter is the kind of access: 0 is read, 1 is write, 8 is execute, and any
      // other value is printed as "access".
      const char* kind = e.parameters[0] == 0 ? "read" : e.parameters[0] == 1 ? "write" : e.parameters[0] == 8 ? "execute" : "access";
      out += FormattedText("%s at 0x%016" PRIX64 "\n", kind, e.parameters[1]);
    } else {
      for (std::uint64_t parameter : e.parameters) out += FormattedText("parameter 0x%" PRIX64 "\n", parameter);
    }
    out += FormattedText("thread %u\n", e.threadId);
    out += "at " + Place(dump, &symbols, e.address, false) + "\n";
    // The registers from the exception record are kept so the failed thread below can use them
    // instead of its own saved context.
    haveFailed = dump.ReadContext(e.contextRva, e.contextSize, &failed);
  } else {
    out += "exception none recorded\n";
  }

  out += "modules\n";
  for (const MinidumpReader::Module& module : dump.Modules())
    out += FormattedText("  0x%016" PRIX64 " 0x%08X ", module.base, module.size) + Version(module) + " " + module.path + "\n";

  out += "threads\n";
  for (const MinidumpReader::Thread& thread : dump.Threads()) {
    const bool isFailed = dump.HasException() && thread.id == dump.GetException().threadId;
    MinidumpReader::Registers registers;
    // For the failed thread the exception's context is used when it could be read; otherwise, and
    // for every other thread, the thread's own context is read.
    const bool known = isFailed && haveFailed ? (registers = failed, true)
                                              : dump.ReadContext(thread.contextRva, thread.contextSize, &registers);
    out += FormattedText("  thread %u%s", thread.id, isFailed ? " (failed)" : "");
    if (!known) {
      // When a context cannot be read, the message says it is not an x86-64 context if the dump is
      // not x86-64, and says it is missing otherwise.
      out += dump.IsX64() ? ": no context\n" : ": not an x86-64 context\n";
      continue;
    }
    out += FormattedText(" rsp 0x%016" PRIX64 "\n", registers.general[MinidumpReader::kRsp]);
    const StackWalker::Walk walk = walker.WalkFrom(registers);
    for (std::size_t i = 0; i < walk.frames.size(); ++i)
      out += FormattedText("    #%zu ", i) + Place(dump, &symbols, walk.frames[i].pc, walk.frames[i].returnAddress) + "\n";
    out += "    (stopped: " + walk.stop + ")\n";
  }
  // The notes come last because they cover only the modules that were looked up while placing the
  // addresses above.
  out += "symbols\n" + symbols.Notes();
  return true;
}
