// The GDAL module's reader and writer, called as the program calls them, with memory running
// out in the middle of a call: the call fails and says why, and no exception leaves the
// module.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "formats/gis/gis_writer.h"
#include "support/refusing_new.h"

namespace offset_survey::testing::gis_module_test {
namespace {

using formats::GisField;
using formats::GisFieldKind;
using formats::GisModule;
using formats::GisStations;
using formats::GisStep;
using formats::GisValue;

// Null covers both a library that did not load and one without the entry symbol. The tests check
// for it first with ASSERT_NE, because everything after that uses the result unchecked.
GisModule* module() {
  // The static makes dlopen run once per process, and the handle is never closed, so the code of
  // live writers and readers stays mapped. RTLD_NOW resolves every function at load, so a missing
  // one shows here as a null handle.
  static void* handle = ::dlopen(OFFSET_SURVEY_GIS_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  using Entry = GisModule* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, kGisEntryName));
  return entry != nullptr ? entry() : nullptr;
}

class Folder {
 public:
  Folder() {
    std::string name = (std::filesystem::temp_directory_path() / "gis-module-XXXXXX").string();
    // mkdtemp fills in the X's inside the buffer it is given, hence the mutable string. If it
    // fails, path_ stays empty and the destructor has nothing to remove.
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~Folder() {
    // With an error code, a removal that fails is reported there and does not throw out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder a second time, perhaps while the other is still in use.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string operator/(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

const GisField kFields[] = {{"point", GisFieldKind::text}, {"x", GisFieldKind::real}};
// One value for each of kFields, in the same order. The name is too long for a string's inline
// buffer, so keeping a std::string of it has to allocate.
const GisValue kValues[] = {{"a point with a name longer than any short string", 0}, {"1", 1}};
const GisStep kPath[] = {{5000000, 500000}, {5000100, 500000}};
const GisStations kStations{true, 1020, "1100:2000"};

// A KML writer (it holds its lines until it closes) with its points layer begun.
std::unique_ptr<formats::GisWriter> kml_writer(const std::string& path) {
  std::string error;
  auto writer = module()->open({path, "KML", "EPSG:25832", true, 0.001}, error);
  EXPECT_TRUE(writer) << error;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which this function cannot
  // do. The caller asserts on the writer it gets.
  if (writer) {
    EXPECT_TRUE(writer->begin_points(kFields)) << writer->error();
  }
  return writer;
}

TEST(GisModule, AWriterOutOfMemoryFailsItsCallAndSaysSo) {
  ASSERT_NE(module(), nullptr) << ::dlerror();
  Folder folder;
  const std::vector<const char*> calls = {"point", "base", "perpendicular", "close"};
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    // Each call has a writer of its own, so the error read at the end cannot be left over from the
    // call before.
    auto writer = kml_writer(folder / "plan.kml");
    ASSERT_TRUE(writer);
    const std::string which = call;
    // A line is added while memory is still to be had, so that close has something held to write
    // out.
    if (which == "close") {
      ASSERT_TRUE(writer->base("road", "road", 2, kStations, kPath));
    }
    // Starts as true, so a call that throws or is not made at all cannot pass as the expected
    // failure.
    bool done = true;
    {
      // The refusal lasts for this block only. The strings and the trace are built before it and
      // the expectations run after it, with memory available again.
      const RefusedAllocations refused;
      try {
        if (which == "point") done = writer->point(5000010, 499995, kValues, "road", "P1");
        if (which == "base") done = writer->base("road", "road", 2, kStations, kPath);
        if (which == "perpendicular") {
          done = writer->perpendicular(5000010, 500000, 5000010, 499995, "road", "P1");
        }
        if (which == "close") done = writer->close();
      } catch (...) {
        done = true;
        ADD_FAILURE() << "an exception left the module";
      }
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(writer->error(), "out of memory");
  }
}

TEST(GisModule, AReaderOutOfMemoryEndsItsBookAndSaysSo) {
  ASSERT_NE(module(), nullptr) << ::dlerror();
  Folder folder;
  const std::string path = folder / "plan.shp";
  std::string error;
  auto writer = module()->open({path, "ESRI Shapefile", "", false, 0.001}, error);
  ASSERT_TRUE(writer) << error;
  ASSERT_TRUE(writer->begin_points(kFields)) << writer->error();
  ASSERT_TRUE(writer->point(5000010, 499995, kValues, "road", "P1"));
  ASSERT_TRUE(writer->close()) << writer->error();
  // The file is complete and its writer gone before the reader opens it; only the read below runs
  // out of memory.
  writer.reset();
  auto reader = module()->read({path, "", "", ',', true}, error);
  ASSERT_TRUE(reader) << error;
  // Not 0, so that a read that never returned fails the check on the length.
  std::size_t length = 1;
  {
    const RefusedAllocations refused;
    try {
      length = reader->read().size();
    } catch (...) {
      ADD_FAILURE() << "an exception left the module";
    }
  }
  EXPECT_EQ(length, 0U);
  // An empty piece is also how a book ends normally, as in the loop of the next test; the error
  // text tells the two apart.
  EXPECT_EQ(reader->error(), "out of memory");
}

// A number an integer field cannot hold (none, or past 2^63) is left null, never cast.
TEST(GisModule, AnIntegerFieldOfNoNumberOrTooLargeAOneIsNull) {
  ASSERT_NE(module(), nullptr) << ::dlerror();
  Folder folder;
  const std::string path = folder / "plan.gpkg";
  std::string error;
  auto writer = module()->open({path, "GPKG", "", false, 0.001}, error);
  ASSERT_TRUE(writer) << error;
  const GisField fields[] = {{"region", GisFieldKind::integer}};
  ASSERT_TRUE(writer->begin_points(fields)) << writer->error();
  // 2^63 is one more than the largest 64-bit integer and -2^64 is below the smallest, while -2^63
  // is the smallest itself and must be kept.
  for (const double number : {std::nan(""), 0x1p63, -0x1p64, -0x1p63, 7.0}) {
    const GisValue value[] = {{"", number}};
    ASSERT_TRUE(writer->point(5000010, 499995, value, "", "")) << writer->error();
  }
  ASSERT_TRUE(writer->close()) << writer->error();
  auto reader = module()->read({path, "points", "", ',', false}, error);
  ASSERT_TRUE(reader) << error;
  std::string book;
  for (std::string_view piece = reader->read(); !piece.empty(); piece = reader->read()) {
    book += piece;
  }
  EXPECT_EQ(reader->error(), "");
  // The header, an empty line each for NaN, 2^63 and -2^64, then the two numbers that fit.
  EXPECT_EQ(book, "region\n\n\n\n-9223372036854775808\n7\n");
}

}  // namespace
}  // namespace offset_survey::testing::gis_module_test
