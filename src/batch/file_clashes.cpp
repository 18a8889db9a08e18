/*
 * Gathers the files a run will write and those it reads, then takes the outputs in turn and
 * compares each with the inputs and with the outputs before it. The first clash is answered at
 * once with a message naming the output's option and what it collides with, so later outputs are
 * not looked at. Inputs are matched by identity alone, outputs among themselves also by the text
 * of their paths.
 */
#include "batch/file_clashes.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "batch/messages.h"
#include "io/file_identity.h"

namespace offset_survey::batch {

namespace {

struct Output {
  const char* option;
  // Refers into the caller's Options, which must outlive the list.
  const std::string& path;
};

// A file the run reads, and what a message calls it.
struct Input {
  std::optional<io::FileIdentity> identity;
  const char* what;
};

std::vector<Output> outputs_of(const Options& options) {
  std::vector<Output> outputs;
  if (!options.output.empty() && options.output != "-")
    outputs.push_back({"--output", options.output});
  if (!options.sketch.empty()) outputs.push_back({"--sketch", options.sketch});
  if (!options.profile_sketch.empty())
    outputs.push_back({"--profile-sketch", options.profile_sketch});
  return outputs;
}

std::vector<Input> inputs_of(const Options& options, int book_fd) {
  std::vector<Input> inputs{{io::open_identity(book_fd), "it is the field book"}};
  if (options.alignment == "-") {
    inputs.push_back({io::open_identity(STDIN_FILENO), "it is the alignment file"});
  } else if (!options.alignment.empty()) {
    inputs.push_back({io::read_identity(options.alignment), "it is the alignment file"});
  }
  if (options.profile == "-") {
    inputs.push_back({io::open_identity(STDIN_FILENO), "it is the profile file"});
  } else if (!options.profile.empty()) {
    inputs.push_back({io::read_identity(options.profile), "it is the profile file"});
  }
  return inputs;
}

// Two of the files: by identity where both are known (each file's folder is there), else by
// their very text.
bool same_file(const std::optional<io::FileIdentity>& a, const std::string& a_path,
               const std::optional<io::FileIdentity>& b, const std::string& b_path) {
  // Where either identity is unknown, "r.csv" and "./r.csv" count as different files.
  return a && b ? *a == *b : a_path == b_path;
}

}  // namespace

std::optional<int> refuse_file_clashes(const Options& options, int book_fd) {
  const std::vector<Input> inputs = inputs_of(options, book_fd);
  const std::vector<Output> outputs = outputs_of(options);
  std::vector<std::optional<io::FileIdentity>> written;
  for (const Output& output : outputs) {
    const auto identity = io::written_identity(output.path);
    std::string clash;
    for (const Input& input : inputs) {
      // The last match gives the wording: an output that is both the book and the profile file is
      // reported as the profile file.
      if (identity && input.identity && *identity == *input.identity) clash = input.what;
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (same_file(identity, output.path, written[i], outputs[i].path)) {
        clash = std::string("it is the ") + outputs[i].option + " file";
      }
    }
    if (!clash.empty()) {
      return cannot_run(std::string(output.option) + ": will not write over '" +
                        escaped(output.path) + "': " + clash);
    }
    // Pushed even when empty, one for each output passed, so that written[i] stays the identity of
    // outputs[i] in the comparison above.
    written.push_back(identity);
  }
  return std::nullopt;
}

}  // namespace offset_survey::batch
