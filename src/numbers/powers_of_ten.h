// Powers of ten in extended precision, each the exact power rounded once to nearest.
// Products of rounded powers would drift; these tables never multiply two of them.
#ifndef OFFSET_SURVEY_NUMBERS_POWERS_OF_TEN_H
#define OFFSET_SURVEY_NUMBERS_POWERS_OF_TEN_H

#include <array>

#include "geometry/extended.h"

namespace offset_survey {

// 10^k for k = 0..31; exact up to 10^27 (5^27 < 2^64), rounded from 10^28 on.
extern const std::array<Ext, 32> kPowersOfTen;
// 10^(32*j) for j = 0..15.
extern const std::array<Ext, 16> kPowersOfTen32;
// 10^(512*j) for j = 0..9; 10^4608 is the largest below the extended limit of about 1.19e4932.
extern const std::array<Ext, 10> kPowersOfTen512;

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_NUMBERS_POWERS_OF_TEN_H
