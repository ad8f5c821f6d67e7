#pragma once
#include <QWidget>
#include <algorithm>

// The design space every window and page is laid out in, and its scale rules: positions scale by the
// width and height factors, sizes by the smaller one; every conversion truncates toward zero, a sum
// once after the addition.
struct PageScale {
  static constexpr int DESIGN_WIDTH = 1024;
  static constexpr int DESIGN_HEIGHT = 720;
  // The smallest window: three quarters of the design size, where the 12-pixel texts are 9 pixels
  // high, the least that Chinese stays legible at, and the standard widgets still hold their texts.
  static constexpr int MINIMUM_WIDTH = DESIGN_WIDTH * 3 / 4;
  static constexpr int MINIMUM_HEIGHT = DESIGN_HEIGHT * 3 / 4;

  double sx = 1.0;
  double sy = 1.0;
  double s = 1.0;

  static PageScale of(int width, int height) {
    const double sx = static_cast<double>(width) / DESIGN_WIDTH;
    const double sy = static_cast<double>(height) / DESIGN_HEIGHT;
    return {sx, sy, std::min(sx, sy)};
  }
  // The scale of the top-level window that holds the widget.
  static PageScale ofWindow(const QWidget& widget) { return of(widget.window()->width(), widget.window()->height()); }

  static int trunc(double value) { return static_cast<int>(value); }
  int x(double design, double plus = 0) const { return trunc(design * sx + plus); }
  int y(double design, double plus = 0) const { return trunc(design * sy + plus); }
  int size(double design, double plus = 0) const { return trunc(design * s + plus); }
};
