#pragma once
#include <QImage>
#include <QPainter>

// The skin pictures the program shows, by id.
enum SkinPicture : int {
  SKIN_APP_ICON = 128,         // icon
  SKIN_BAND_CELL = 131,        // png: equaliser band cell
  SKIN_FADER = 132,            // png: fader columns
  SKIN_BUTTON = 133,           // png: small button face, grey
  SKIN_BUTTON_BLUE = 134,      // png: the same, blue (active reset)
  SKIN_MAIN_BACKGROUND = 135,  // bmp: the main window
  SKIN_PAGE_BUTTON_LEFT = 135, // png: page buttons, the first, the middle ones, the last
  SKIN_PAGE_BUTTON = 136,
  SKIN_PAGE_BUTTON_RIGHT = 137,
  SKIN_LINK_STATE = 138,
  SKIN_CLOSE_ACTIVE = 139,     // png: title buttons, active and normal faces
  SKIN_MAXIMISE_ACTIVE = 140,
  SKIN_MINIMISE_ACTIVE = 141,
  SKIN_CLOSE = 142,
  SKIN_MAXIMISE = 143,
  SKIN_MINIMISE = 144,
  SKIN_PROGRESS_BACKGROUND = 146,  // bmp
  SKIN_WIDE_BUTTON = 149,          // png: a button face as wide as a knob, grey, and red
  SKIN_WIDE_BUTTON_RED = 164,
  SKIN_PROGRESS_BAR = 147,         // bmp
  SKIN_START_BUTTON = 156,         // png: the speaker test's start button, normal and active
  SKIN_START_BUTTON_ACTIVE = 157,
  SKIN_FILE_BUTTON = 158,          // png: the preset file buttons, normal and active
  SKIN_FILE_BUTTON_ACTIVE = 159,
  SKIN_ABOUT = 161,
  SKIN_BUTTON_RED = 163,           // png: small button face, red (muted, bypassed)
  SKIN_PAGE_BUTTON_LEFT_ACTIVE = 166,
  SKIN_PAGE_BUTTON_ACTIVE = 167,
  SKIN_PAGE_BUTTON_RIGHT_ACTIVE = 168,
  SKIN_PAGE_ROW_LEFT = 169,
  SKIN_PAGE_ROW_RIGHT = 170,
  SKIN_SPEAKER = 178,              // png: a loudspeaker button, off and sounding
  SKIN_SPEAKER_ACTIVE = 179,
};

// Where a skin picture lives among the program's resources: ":/png", ":/bmp" (backgrounds), ":/icon".
enum class SkinFolder { Png, Bitmap, Icon };

// The resolution of the skin pictures for a device pixel ratio: 1 up to ratio 1, else 2, the largest
// drawn (Qt scales it down for ratios such as 1.25 or 1.5, and up beyond 2).
int SkinScale(qreal devicePixelRatio);

// The skin picture ":/<folder>/<id>.png"; for a device pixel ratio above 1 its 2x drawing
// ":/<folder>/<id>@2x.png" where there is one, else the 1x picture. The image carries its pixel ratio,
// so that it covers the same area either way. A missing id gives a null image. Everyone who draws the
// same picture shares its pixels while they hold it.
QImage LoadSkinPicture(SkinFolder folder, int id, qreal devicePixelRatio = 1);
inline QImage LoadBitmapImage(int id) { return LoadSkinPicture(SkinFolder::Bitmap, id); }
inline QImage LoadIconImage(int id, qreal devicePixelRatio = 1) { return LoadSkinPicture(SkinFolder::Icon, id, devicePixelRatio); }

// Draws the part of a picture given in its device-independent pixels (those of the 1x drawing) into
// target, whatever pixel ratio the picture has.
void DrawPicturePart(QPainter& painter, const QRectF& target, const QImage& picture, const QRectF& source);

// A skin picture a control draws: loaded for the pixel ratio of what it is drawn on when first drawn,
// and loaded again only when a device needs the other resolution.
class SkinImage {
 public:
  SkinImage() = default;
  SkinImage(SkinFolder folder, int id) : m_folder(folder), m_id(id) {}

  const QImage& at(qreal devicePixelRatio);
  // At the pixel ratio of the painter's device.
  const QImage& forPainter(const QPainter& painter);

 private:
  SkinFolder m_folder = SkinFolder::Png;
  int m_id = 0;
  // The resolution asked for when m_image was loaded (it may hold the 1x fallback); 0 before the first load.
  int m_scale = 0;
  QImage m_image;
};
