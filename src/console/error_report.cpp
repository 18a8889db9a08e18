/*
 * Turns a failure into one fixed-format message and ends the process with it. Start-up stores the
 * output buffer and the pending error in two file-level pointers, because the new-handler takes no
 * arguments and must still reach them. Floating-point traps and exhausted memory become a Failure
 * first; the ending then flushes the held output, lets an error of that flush replace the failure,
 * and builds the text in fixed-size arrays.
 */
#include "console/error_report.h"

#include <elf.h>
#include <link.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "console/output_buffer.h"
#include "io/descriptors.h"
#include "io/own_path.h"

// The ELF header at the start of the program's image, placed by the linker.
extern "C" const ElfW(Ehdr) __ehdr_start;  // NOLINT(bugprone-reserved-identifier)

namespace offset_survey {

namespace {

// Both pointers are set together at start-up, so testing this one for null covers the other.
OutputBuffer* held_output_ = nullptr;
PendingIoError* pending_ = nullptr;

class TextWriter {
 public:
  explicit TextWriter(ReportText& text) : text_(text) {}
  void put(std::string_view s) {
    // Text beyond the room left is cut off, so size never passes the array's 512 bytes.
    const std::size_t room = text_.bytes.size() - text_.size;
    const std::size_t taken = std::min(room, s.size());
    std::copy_n(s.data(), taken, text_.bytes.data() + text_.size);
    text_.size += taken;
  }

 private:
  ReportText& text_;
};

// The view returned may point into `scratch`, which must therefore outlive it.
std::string_view message(const Failure& failure, std::span<char, 24> scratch) {
  switch (failure.kind) {
    case FailureKind::input_output: return failure.io.message(scratch);
    case FailureKind::zero_divide: return "Floating point division by zero";
    case FailureKind::invalid_operation: return "Invalid floating point operation";
    case FailureKind::overflow: return "Floating point overflow";
    case FailureKind::out_of_memory: return "Out of memory";
  }
  return {};
}

// The path given to execve, from the auxiliary vector, which hands out addresses as integers.
const char* executed_path() {
  const unsigned long address = ::getauxval(AT_EXECFN);
  return reinterpret_cast<const char*>(address);  // NOLINT(performance-no-int-to-ptr)
}

// The file that is running, as the system knows it, without its directory.
std::string_view module_name(std::span<char> scratch) {
  const long length = io::read_own_path(scratch);
  std::string_view path;
  // A zero or negative length counts as no path and falls through to the auxiliary vector.
  if (length > 0) {
    path = {scratch.data(), static_cast<std::size_t>(length)};
  } else if (const char* exec_name = executed_path()) {
    path = exec_name;  // the path the kernel executed, should /proc be missing
  }
  // "/usr/bin/tool" gives "tool"; a path without a slash is returned whole. The view may point
  // into `scratch`.
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Must not return: operator new would then try the same allocation again. The return address
// places the failure in the code that called this handler.
[[noreturn]] void out_of_memory() {
  end_run_with({FailureKind::out_of_memory, {}, __builtin_return_address(0)});
}

}  // namespace

Failure failure_from_trap(const fp::TrapSite& trap) {
  switch (trap.trap) {
    case fp::Trap::invalid_operation: return {FailureKind::invalid_operation, {}, trap.where};
    case fp::Trap::division_by_zero: return {FailureKind::zero_divide, {}, trap.where};
    case fp::Trap::overflow: return {FailureKind::overflow, {}, trap.where};
  }
  return {FailureKind::invalid_operation, {}, trap.where};
}

std::string_view class_name(FailureKind kind) {
  switch (kind) {
    case FailureKind::input_output: return "EInOutError";
    case FailureKind::zero_divide: return "EZeroDivide";
    case FailureKind::invalid_operation: return "EInvalidOp";
    case FailureKind::overflow: return "EOverflow";
    case FailureKind::out_of_memory: return "EOutOfMemory";
  }
  return {};
}

std::uint32_t image_offset(const void* where) {
  // Subtracting the load address keeps the number the same wherever the image is loaded: start
  // 0x555555554000 and where 0x55555555E1B2 give 0xA1B2.
  const auto start = reinterpret_cast<std::uintptr_t>(&__ehdr_start);
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(where) - start);
}

ReportText format_report(const Failure& failure, std::string_view module, std::uint32_t location) {
  std::array<char, 8> hex{};
  // Filled from the last digit backwards: 0xA1B2 gives 2, B, 1, A and then four zeros, read as
  // "0000A1B2".
  for (std::size_t i = hex.size(); i-- > 0; location >>= 4)
    hex[i] = "0123456789ABCDEF"[location & 0xF];
  std::array<char, 24> scratch{};
  const std::string_view text = message(failure, scratch);

  ReportText report;
  TextWriter out(report);
  out.put("Exception ");
  out.put(class_name(failure.kind));
  out.put(" in module ");
  out.put(module);
  out.put(" at ");
  out.put({hex.data(), hex.size()});
  out.put(".\r\n");
  out.put(text);
  if (!text.empty() && text.back() != '.') out.put(".");
  out.put("\r\n\r\n");
  return report;
}

void put_error_report_in_place(OutputBuffer& held_output, PendingIoError& pending) {
  held_output_ = &held_output;
  pending_ = &pending;
  // Installed last, so the handler finds both pointers already set.
  std::set_new_handler(out_of_memory);
}

void end_run_with(Failure failure) {
  if (held_output_ != nullptr) {
    OutputBuffer& held_output = *held_output_;
    held_output_ = nullptr;  // a failure from here on must not come back to the buffer
    (void)pending_->take();  // whatever is still pending is not this failure's concern
    held_output.flush();
    // The write error takes over the kind and message, but the location stays that of the first
    // failure.
    if (const IoError error = pending_->take(); error.failed()) {
      failure = {FailureKind::input_output, error, failure.where};
    }
  }
  std::array<char, 4096> scratch{};
  const ReportText report =
      format_report(failure, module_name(scratch), image_offset(failure.where));
  // _exit then skips exit handlers and static destructors, so none of them can add output after
  // the report.
  io::write_message({report.bytes.data(), report.size});
  ::_exit(1);
}

}  // namespace offset_survey
