// The words and numbers of the sketch: a book's text made safe XML, the round lengths of its
// ticks and scale bar as short text with their unit, coordinates, and how wide a text is
// drawn. Everything here is total: any input gives a text, never an exception.
#ifndef OFFSET_SURVEY_SKETCH_SKETCH_TEXT_H
#define OFFSET_SURVEY_SKETCH_SKETCH_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/extended.h"

namespace offset_survey::sketch {

// `text` as XML character data and attribute text: & < > " ' as entities, and every byte
// XML 1.0 cannot carry (controls other than tab, LF and CR; bytes that are not UTF-8; the
// non-characters U+FFFE and U+FFFF) as U+FFFD. At most `max_bytes` bytes of the result are
// taken from `text`; a longer text ends in "…" (U+2026).
// "a<b & \x01" -> "a&lt;b &amp; \xEF\xBF\xBD"
std::string xml_text(std::string_view text, std::size_t max_bytes = std::string::npos);

// A length of digits · 10^exponent metres, kept as integers so that its text is exact at
// any magnitude: 250 m is {25, 1}, a tick at 15 times 0.1 m is {15, -1}.
struct RoundLength {
  std::int64_t digits = 0;
  int exponent = 0;

  Ext value() const;  // in metres; 0 for no length
  RoundLength times(std::int64_t factor) const { return {digits * factor, exponent}; }
};

// The least of 1, 2 or 5 times a power of ten that is at least `least` (> 0, finite):
// 33.4 -> {5, 1}.
RoundLength round_up(Ext least);
// The greatest of 1, 2 or 5 times a power of ten that is at most `most` (> 0, finite):
// 171.4 -> {1, 2}.
RoundLength round_down(Ext most);

// A length as the picture writes it, short at any magnitude and with its unit: for metres
// (`unit` empty or "m") metres below 1 km and kilometres from there; in any other unit
// (its name as xml_text writes it) that unit throughout. A number that would need more than
// six digits before the point or beyond it is written with a power of ten.
// {25, 1} -> "250 m", {15, 2} -> "1.5 km", {5, -4} -> "0.0005 m", {1, 299} -> "1×10²⁹⁶ km",
// {15, 2} in "ft" -> "1500 ft"
std::string length_text(RoundLength length, std::string_view unit = {});

// A round station (a tick's), exact and without a unit, as a station is a name of a place
// along an alignment, not a length: plain up to nine digits before the point and six after,
// else with a power of ten. {12, 2} -> "1200", {-5, 1} -> "-50", {25, -1} -> "2.5"
std::string station_text(RoundLength station);

// Any other station (an alignment's ends, the two sides of an equation) with `decimals`
// digits after the point; from 1e9 on, not finite, or with more than seven decimals, in its
// shortest text that reads back as the same double. A value that rounds to zero has no sign.
// (1120, 2) -> "1120.00", (-0.001, 2) -> "0.00", (1e300, 2) -> "1e+300"
std::string station_text(Ext station, int decimals);
// The decimals of the stations of a plan whose ticks stand every `interval`: two, or one
// more than the interval's own where it has more. {5, 1} -> 2, {1, -3} -> 4
int station_decimals(RoundLength interval);

// A coordinate from the book in its shortest text that reads back as the same double:
// 1000 -> "1000", 1076.02 -> "1076.02", 1e300 -> "1e+300".
std::string coordinate_text(double value);

// How wide `xml` (XML character data as xml_text writes it) is drawn in the sans-serif
// font at `font_size`, in the same units, estimated no narrower than DejaVu Sans draws it:
// ASCII by each character's advance, anything else as 1.25 em. "Wol" at 10 -> 18.79.
Ext text_width(std::string_view xml, Ext font_size);

// How far the drawn text of that font reaches above and below its baseline, in em: the
// accents of capitals and the tails of g, p and y included.
inline constexpr Ext kTextAscent = 0.96L;
inline constexpr Ext kTextDescent = 0.26L;

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_SKETCH_TEXT_H
