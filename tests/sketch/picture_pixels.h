// A sketch as a user sees it: rendered by rsvg-convert and read back by its pixels through
// libpng. The markers' fills, #1f77b4 for a point on the left and #ff7f0e for one on the
// right, are the picture's documented colours.
#ifndef OFFSET_SURVEY_TESTS_SKETCH_PICTURE_PIXELS_H
#define OFFSET_SURVEY_TESTS_SKETCH_PICTURE_PIXELS_H

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/program_run.h"
#include "support/tools.h"

#if OFFSET_SURVEY_HAVE_PNG
#include <png.h>
#endif

namespace offset_survey::testing {

using Rgb = std::array<std::uint8_t, 3>;
inline constexpr Rgb kLeftMarker{0x1f, 0x77, 0xb4};
inline constexpr Rgb kRightMarker{0xff, 0x7f, 0x0e};

struct Image {
  std::size_t width = 0;
  std::size_t height = 0;
  std::vector<std::uint8_t> rgb;
  bool is(std::size_t column, std::size_t row, const Rgb& colour) const {
    const std::uint8_t* pixel = &rgb[(row * width + column) * 3];
    return pixel[0] == colour[0] && pixel[1] == colour[1] && pixel[2] == colour[2];
  }
};

#if OFFSET_SURVEY_HAVE_PNG
// An SVG file as rsvg-convert renders it.
inline void render_file(const std::string& rsvg, const std::string& svg_path, Image& image) {
  const std::string png_path = svg_path + ".png";
  const ProgramRun rendered = run_tool(rsvg, {"-f", "png", "-o", png_path, svg_path});
  ASSERT_EQ(rendered.status, 0) << rendered.err;

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&png, png_path.c_str()), 0) << png.message;
  png.format = PNG_FORMAT_RGB;
  image.width = png.width;
  image.height = png.height;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  ASSERT_NE(png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr), 0) << png.message;
}
#endif

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_SKETCH_PICTURE_PIXELS_H
