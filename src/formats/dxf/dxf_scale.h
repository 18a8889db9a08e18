// The scale a drawing is printed at, and so how high its text is drawn: a DXF file's text
// has a height in the drawing's own units, which is legible only at some scale. The rule:
// the scale is the largest round one (1:N, N one of 1, 2, 2.5 and 5 times a power of ten,
// at least 1) at which the drawing's extent fits the printable area of an A3 sheet, 400 by
// 277 mm (420 by 297 less 10 mm all round), either way up; text is then 2.5 mm high on
// that sheet (point ids 2 mm, a point's cross 1.5 mm), that is 2.5·N/1000 metres in the drawing.
//   a road 1500 m by 300 m -> 1:5000, text 12.5 m   a plot 30 m by 20 m -> 1:100, text 0.25 m
#ifndef OFFSET_SURVEY_FORMATS_DXF_DXF_SCALE_H
#define OFFSET_SURVEY_FORMATS_DXF_DXF_SCALE_H

namespace offset_survey::formats::dxf {

// On the A3 sheet, in millimetres: the printable area, and the heights of the labels and of
// the point ids.
inline constexpr double kSheetLong = 400;
inline constexpr double kSheetShort = 277;
inline constexpr double kLabelHeight = 2.5;
inline constexpr double kIdHeight = 2;
// A point's mark, a cross, on the same sheet.
inline constexpr double kMarkSize = 1.5;

// N of the scale 1:N for an extent of `width` by `height` metres (0 for a single point;
// not finite: 1).
double print_scale(double width, double height);

}  // namespace offset_survey::formats::dxf

#endif  // OFFSET_SURVEY_FORMATS_DXF_DXF_SCALE_H
