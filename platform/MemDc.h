#pragma once
#include <QImage>

// A rectangle given by its edges; right and bottom are exclusive.
struct GdiRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const GdiRect&) const = default;
};

// An off-screen picture to draw into and copy from (ARGB32 premultiplied). Coordinates are device
// independent; the picture holds devicePixelRatio pixels for each of them.
class CMemDcClass {
 public:
  CMemDcClass() = default;
  explicit CMemDcClass(const GdiRect& rect);

  // Loads the bitmap resource; false (and empty) when it does not exist.
  bool LoadBitmapResource(int bitmapId);
  // A light grey picture with a dark outline; an empty or inverted rectangle keeps what is held.
  void CreateBlank(int left, int top, int right, int bottom, qreal devicePixelRatio = 1);
  // Copies (right - x) x (bottom - y) pixels of the source from (sourceX, sourceY) to (x, y), first
  // re-creating the picture blank when it does not reach right and bottom. The source's coordinates
  // are device independent too.
  void CopyFrom(int x, int y, int right, int bottom, const QImage& source, int sourceX, int sourceY);
  void StretchFrom(int x, int y, int right, int bottom, const QImage& source, const GdiRect& sourceRect);
  void Release();

  bool IsValid() const { return m_bValid; }
  const GdiRect& Rect() const { return m_rect; }
  QImage& Image() { return m_image; }
  const QImage& Image() const { return m_image; }

 private:
  void GrowToReach(int x, int y, int right, int bottom);

  QImage m_image;
  GdiRect m_rect;
  bool m_bValid = false;
};
