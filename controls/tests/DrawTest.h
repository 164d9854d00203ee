#pragma once
// Pixel helpers of the drawing tests: a bitmap canvas and its pixels as
// TColor, and pixels written as text rows through a legend of colours.
#include <initializer_list>
#include <string>
#include <utility>

#include "class_library/visual/Bitmap.h"
#include "class_library/visual/tests/VisualTest.h"

namespace ctltest {

using TLegend = std::initializer_list<std::pair<TColor, char>>;

// A pixel of 0x00RRGGBB as a TColor ($00BBGGRR).
inline TColor PixelColor(std::uint32_t P) {
  return static_cast<TColor>(((P >> 16) & 0xFF) | (P & 0xFF00) | ((P & 0xFF) << 16));
}

// The legend's character for a colour; '?' for a colour not in it.
inline char LegendMark(TColor C, TLegend Legend) {
  for (const auto& entry : Legend)
    if (ColorToRGB(entry.first) == C) return entry.second;
  return '?';
}

// What a window picture shows inside Area, one line of legend characters
// per pixel row, each ended by a newline.
inline std::string Rows(const vistest::Picture& P, const TRect& Area, TLegend Legend) {
  std::string s;
  for (int y = Area.Top; y < Area.Bottom; ++y) {
    for (int x = Area.Left; x < Area.Right; ++x) s += LegendMark(PixelColor(P.At(x, y)), Legend);
    s += '\n';
  }
  return s;
}

// A bitmap of W x H filled with Background, drawn on through Canvas().
class Surface {
public:
  Surface(int W, int H, TColor Background = clWhite) {
    bitmap_.SetSize(W, H);
    bitmap_.Canvas()->Brush()->SetColor(Background);
    bitmap_.Canvas()->FillRect(Rect(0, 0, W, H));
  }
  TCanvas* Canvas() { return bitmap_.Canvas(); }
  TBitmap* Bitmap() { return &bitmap_; }
  int Width() const { return bitmap_.Width(); }
  int Height() const { return bitmap_.Height(); }
  // The pixel as a TColor ($00BBGGRR).
  TColor At(int X, int Y) {
    return PixelColor(bitmap_.Pixels().at(static_cast<std::size_t>(Y * bitmap_.Width() + X)));
  }
  std::vector<TColor> All() {
    std::vector<TColor> out;
    for (std::uint32_t p : bitmap_.Pixels()) out.push_back(PixelColor(p));
    return out;
  }
  // One character per pixel of a row, from a legend of colours.
  std::string Row(int Y, TLegend Legend) {
    std::string s;
    for (int x = 0; x < Width(); ++x) s += LegendMark(At(x, Y), Legend);
    return s;
  }
  void Save(const std::string& Path) { bitmap_.SaveToFile(Path); }

private:
  TBitmap bitmap_;
};

}  // namespace ctltest
