#pragma once
#include <QImage>

// Skin pictures built into the program: ":/png/<id>.png". A missing id gives a null image.
QImage LoadPngResource(int id);
// Background bitmaps: ":/bmp/<id>.png".
QImage LoadBitmapImage(int id);
// Icons: ":/icon/<id>.png".
QImage LoadIconImage(int id);
