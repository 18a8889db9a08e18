// The program's own path: whole, with its terminating zero, or refused where the buffer
// would cut it short, which would name another file.
#include "io/own_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace offset_survey::io::own_path_test {
namespace {

TEST(OwnPath, IsWholeOrRefusedAsTooLong) {
  const std::string path = std::filesystem::read_symlink("/proc/self/exe").string();
  struct Case {
    std::size_t buffer;
    long result;
  };
  const long length = static_cast<long>(path.size());
  for (const Case c : {Case{path.size() + 100, length}, Case{path.size() + 1, length},
                       Case{path.size(), -ENAMETOOLONG}, Case{path.size() - 1, -ENAMETOOLONG},
                       Case{1, -ENAMETOOLONG}, Case{0, -ENAMETOOLONG}}) {
    SCOPED_TRACE(c.buffer);
    std::vector<char> buffer(c.buffer, 'x');
    const long result = read_own_path(buffer);
    EXPECT_EQ(result, c.result);
    if (result > 0) {
      EXPECT_EQ(std::string(buffer.data()), path);
    }
  }
}

}  // namespace
}  // namespace offset_survey::io::own_path_test
