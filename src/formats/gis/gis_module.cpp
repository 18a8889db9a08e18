#include "formats/gis/gis_module.h"

#include <dlfcn.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "io/file_status.h"
#include "io/own_path.h"

// The module's path from the folder of the installed executable; set by the build.
#ifndef OFFSET_SURVEY_GIS_MODULE_FROM_BINDIR
#define OFFSET_SURVEY_GIS_MODULE_FROM_BINDIR "../lib/offset-survey/offset-survey-gis.so"
#endif

namespace offset_survey::formats {

namespace {

constexpr const char* kBuiltModule = "offset-survey-gis.so";

// The folder of this program's executable, with its slash.
std::string executable_folder(std::string& error) {
  std::array<char, 4096> path{};
  const long size = io::read_own_path(path);
  if (size <= 0) {
    error = std::string("cannot find this program's own file: ") +
            std::strerror(size < 0 ? static_cast<int>(-size) : ENOENT);
    return {};
  }
  std::string folder(path.data(), static_cast<std::size_t>(size));
  return folder.substr(0, folder.find_last_of('/') + 1);
}

GisModule* load(std::string& error) {
  const std::string folder = executable_folder(error);
  if (folder.empty()) return nullptr;
  std::string path = folder + kBuiltModule;
  if (!io::exists(path)) path = folder + OFFSET_SURVEY_GIS_MODULE_FROM_BINDIR;
  if (!io::exists(path)) {
#ifdef OFFSET_SURVEY_GIS_BUILT
    // Built with it, the module was lost on the way: said so, and where it was looked for.
    error = "the GIS module, which GIS files need, is missing: neither '" + folder + kBuiltModule +
            "' nor '" + path + "' is there";
#else
    error = "this offset-survey-batch was built without GDAL, which GIS files need";
#endif
    return nullptr;
  }
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    error = std::string("cannot load the GIS formats: ") + ::dlerror();
    return nullptr;
  }
  using Entry = GisModule* (*)();
  // dlsym gives an object pointer; POSIX makes it a function's address where the symbol is one.
  auto entry = reinterpret_cast<Entry>(::dlsym(module, kGisEntryName));
  if (entry == nullptr) {
    error = "'" + path + "' is not this program's GIS module";
    return nullptr;
  }
  return entry();
}

}  // namespace

GisModule* load_gis_module(std::string& error) {
  static std::string load_error;
  static GisModule* const module = load(load_error);
  if (module == nullptr) error = load_error;
  return module;
}

}  // namespace offset_survey::formats
