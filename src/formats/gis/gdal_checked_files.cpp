/*
 * Registers a file system with GDAL whose callbacks hand each operation on to GDAL's ordinary file
 * functions and return their results unchanged. Writes, flushes, truncations and closes that fail
 * also leave an error number in one shared atomic. checked_path clears that number and
 * checked_failure reads it, so the result has to be read after GDAL has closed its files and
 * before the next path is asked for.
 */
#include "formats/gis/gdal_checked_files.h"

#include <cpl_vsi.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace offset_survey::formats::gis {

namespace {

// GDAL takes the prefix away, and the callbacks get the absolute path that follows it.
constexpr const char* kPrefix = "/vsioffsetsurveychecked";

// The first failure's error number; a run writes one file set at a time.
std::atomic<int> first_failure{0};

// The exchange succeeds only while the stored value is 0, so later failures never replace the
// first. A failure that set no errno is kept as EIO, since 0 would read as success.
void remember(int error) {
  int none = 0;
  first_failure.compare_exchange_strong(none, error != 0 ? error : EIO);
}

VSILFILE* file_of(void* handle) { return static_cast<VSILFILE*>(handle); }

int stat_file(void*, const char* path, VSIStatBufL* status, int flags) {
  return VSIStatExL(path, status, flags);
}
int unlink_file(void*, const char* path) { return VSIUnlink(path); }
// The target can arrive with the prefix still on it, and is stripped here so that both names reach
// the underlying files.
int rename_file(void*, const char* from, const char* to) {
  const std::size_t prefix = std::strlen(kPrefix);
  if (std::strncmp(to, kPrefix, prefix) == 0) to += prefix;
  return VSIRename(from, to);
}
int make_folder(void*, const char* path, long mode) { return VSIMkdir(path, mode); }
int remove_folder(void*, const char* path) { return VSIRmdir(path); }
char** read_folder(void*, const char* path, int most) { return VSIReadDirEx(path, most); }
void* open_file(void*, const char* path, const char* access) {
  errno = 0;
  return VSIFOpenExL(path, access, TRUE);
}
vsi_l_offset tell_file(void* handle) { return VSIFTellL(file_of(handle)); }
int seek_file(void* handle, vsi_l_offset offset, int whence) {
  return VSIFSeekL(file_of(handle), offset, whence);
}
size_t read_file(void* handle, void* buffer, size_t size, size_t count) {
  return VSIFReadL(buffer, size, count, file_of(handle));
}
int end_of_file(void* handle) { return VSIFEofL(file_of(handle)); }
// errno is cleared first so that a number left by an earlier call is not recorded for this one. A
// short count is a failure too: 3 of 4 items written is remembered.
size_t write_file(void* handle, const void* buffer, size_t size, size_t count) {
  errno = 0;
  const size_t written = VSIFWriteL(buffer, size, count, file_of(handle));
  if (written != count) remember(errno);
  return written;
}
int flush_file(void* handle) {
  errno = 0;
  const int failed = VSIFFlushL(file_of(handle));
  if (failed != 0) remember(errno);
  return failed;
}
int truncate_file(void* handle, vsi_l_offset size) {
  errno = 0;
  const int failed = VSIFTruncateL(file_of(handle), size);
  if (failed != 0) remember(errno);
  return failed;
}
// Buffered bytes may reach the disk only now, so a close can fail after every write succeeded.
int close_file(void* handle) {
  errno = 0;
  const int failed = VSIFCloseL(file_of(handle));
  if (failed != 0) remember(errno);
  return failed;
}

bool install() {
  VSIFilesystemPluginCallbacksStruct* calls = VSIAllocFilesystemPluginCallbacksStruct();
  calls->stat = stat_file;
  calls->unlink = unlink_file;
  calls->rename = rename_file;
  calls->mkdir = make_folder;
  calls->rmdir = remove_folder;
  calls->read_dir = read_folder;
  calls->open = open_file;
  calls->tell = tell_file;
  calls->seek = seek_file;
  calls->read = read_file;
  calls->eof = end_of_file;
  calls->write = write_file;
  calls->flush = flush_file;
  calls->truncate = truncate_file;
  calls->close = close_file;
  const bool installed = VSIInstallPluginHandler(kPrefix, calls) == 0;
  VSIFreeFilesystemPluginCallbacksStruct(calls);
  return installed;
}

}  // namespace

// The handler is installed once per process, and a failed install is not tried again. The
// remembered failure is reset even when the result is empty. On a POSIX system /tmp/a.kml becomes
// /vsioffsetsurveychecked/tmp/a.kml.
std::string checked_path(const std::string& path) {
  static const bool installed = install();
  first_failure = 0;
  std::error_code failed;
  const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
  if (!installed || failed || path.empty()) return {};
  return kPrefix + absolute.string();
}

int checked_failure() { return first_failure; }

}  // namespace offset_survey::formats::gis
