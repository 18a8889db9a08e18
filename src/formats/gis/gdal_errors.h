// GDAL's errors and warnings caught for the program to report, not written by GDAL to
// standard error.
#ifndef OFFSET_SURVEY_FORMATS_GIS_GDAL_ERRORS_H
#define OFFSET_SURVEY_FORMATS_GIS_GDAL_ERRORS_H

#include <cpl_error.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace offset_survey::formats::gis {

inline constexpr std::size_t kMostWarnings = 20;

// GDAL's errors and warnings for one reader or writer: the first failure becomes its
// error, warnings are kept once each. They are caught while a Scope of it lives, around
// each of its calls into GDAL, so that a reader and a writer alive at once each get their
// own: GDAL's handlers are a stack, which only calls nested in time keep in order.
class ErrorCatch {
 public:
  ErrorCatch() = default;
  ErrorCatch(const ErrorCatch&) = delete;
  ErrorCatch& operator=(const ErrorCatch&) = delete;

  class Scope {
   public:
    explicit Scope(ErrorCatch& errors) { CPLPushErrorHandlerEx(handle, &errors); }
    ~Scope() { CPLPopErrorHandler(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  // The failure since the last take(), or `otherwise` where GDAL said none.
  std::string take(const char* otherwise) {
    std::string failure = failure_.empty() ? otherwise : failure_;
    failure_.clear();
    return failure;
  }
  bool failed() const { return !failure_.empty(); }
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  static void CPL_STDCALL handle(CPLErr kind, CPLErrorNum, const char* message) {
    auto* self = static_cast<ErrorCatch*>(CPLGetErrorHandlerUserData());
    if (self == nullptr || message == nullptr) return;
    if (kind >= CE_Failure) {
      if (self->failure_.empty()) self->failure_ = message;
      return;
    }
    if (kind != CE_Warning) return;
    auto& kept = self->warnings_;
    if (kept.size() < kMostWarnings && std::find(kept.begin(), kept.end(), message) == kept.end()) {
      kept.emplace_back(message);
    }
  }

  std::string failure_;
  std::vector<std::string> warnings_;
};

}  // namespace offset_survey::formats::gis

#endif  // OFFSET_SURVEY_FORMATS_GIS_GDAL_ERRORS_H
