// Real LandXML exports with design profiles, read as the program reads them.
#include <gtest/gtest.h>

namespace offset_survey::formats::real_profiles_test {
namespace {}  // namespace
}  // namespace offset_survey::formats::real_profiles_test
