// The report lists take their row height from a small-icon image list made of
// one-pixel-wide images cut from a 49 x 33 pixel bitmap: the rows are as tall
// as that bitmap.
#pragma once

namespace kweave::res {

inline constexpr int kRowHeightBitmapWidth = 49;
inline constexpr int kRowHeightBitmapHeight = 33;
// Height in pixels of every row of a report list.
inline constexpr int kReportRowHeight = kRowHeightBitmapHeight;

}  // namespace kweave::res
