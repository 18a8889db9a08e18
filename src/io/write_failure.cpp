/*
 * Picks plain words for quota, space and size errors, with one general phrase for the rest.
 */
#include "io/write_failure.h"

#include <cerrno>
#include <cstring>

namespace offset_survey::io {

std::string write_failure_text(int error) {
  // Copied into a string because a later strerror call may overwrite its buffer.
  const std::string said = std::strerror(error);
  switch (error) {
    case ENOSPC: return "the disk is full (" + said + ")";
    case EDQUOT: return "the disk quota is used up (" + said + ")";
    case EFBIG: return "the file outgrew what the system lets it have (" + said + ")";
    default: return "writing it failed (" + said + ")";
  }
}

}  // namespace offset_survey::io
