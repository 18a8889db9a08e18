#include "batch/messages.h"

#include "io/descriptors.h"

namespace offset_survey::batch {

namespace {

// A message shows this much of a field, then "...".
constexpr std::size_t kShownFieldBytes = 64;

std::string program_line(std::string_view text) {
  std::string line(kProgram);
  line.append(": ").append(text);
  return line;
}

// `text` with each control byte written \xhh, and with a backslash before each quote and
// backslash where `quotes` says so.
std::string shown(std::string_view text, bool quotes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (quotes && (c == '\\' || c == '\'')) {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string escaped(std::string_view text) { return shown(text, true); }

std::string printable(std::string_view text) { return shown(text, false); }

std::string quoted(std::string_view field, bool cut) {
  const bool longer = cut || field.size() > kShownFieldBytes;
  return "'" + escaped(field.substr(0, kShownFieldBytes)) + (longer ? "...'" : "'");
}

void say(std::string_view text) { io::write_message(program_line(text) + '\n'); }

void Messages::write(std::string line) {
  // Results before the message, so that a terminal shows them in the order they happened.
  results_.flush();
  line += '\n';
  if (collected_ != nullptr) {
    *collected_ += line;
    return;
  }
  io::write_message(line);
}

int cannot_run(std::string_view text) {
  say(text);
  return kCannotRun;
}

void Messages::at_line(std::int64_t line, std::string_view text) {
  last_line_ = line;
  last_text_ = text;
  write(input_name_ + ":" + std::to_string(line) + ": " + std::string(text));
}

void Messages::program(std::string_view text) { write(program_line(text)); }

}  // namespace offset_survey::batch
