#pragma once
#include <QImage>

// A rectangle given by its edges; right and bottom are exclusive.
struct EdgeRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const EdgeRect&) const = default;
};

// An off-screen picture to draw into and copy from (ARGB32 premultiplied). Coordinates are device
// independent; the picture holds devicePixelRatio pixels for each of them.
class SkinCanvas {
 public:
  SkinCanvas() = default;
  explicit SkinCanvas(const EdgeRect& rect);

  // Loads the bitmap resource; false (and empty) when it does not exist.
  bool loadBitmapResource(int bitmapId);
  // A light grey picture with a dark outline; an empty or inverted rectangle keeps what is held.
  void createBlank(int left, int top, int right, int bottom, qreal devicePixelRatio = 1);
  // Copies (right - x) x (bottom - y) pixels of the source from (sourceX, sourceY) to (x, y), first
  // re-creating the picture blank when it does not reach right and bottom. The source's coordinates
  // are device independent too.
  void copyFrom(int x, int y, int right, int bottom, const QImage& source, int sourceX, int sourceY);
  void stretchFrom(int x, int y, int right, int bottom, const QImage& source, const EdgeRect& sourceRect);
  void release();

  bool isValid() const { return m_valid; }
  const EdgeRect& rect() const { return m_rect; }
  QImage& image() { return m_image; }
  const QImage& image() const { return m_image; }

 private:
  void growToReach(int x, int y, int right, int bottom);

  QImage m_image;
  EdgeRect m_rect;
  bool m_valid = false;
};
