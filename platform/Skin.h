#pragma once
#include <QImage>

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

// Skin pictures built into the program: ":/png/<id>.png". A missing id gives a null image.
QImage LoadPngResource(int id);
// Background bitmaps: ":/bmp/<id>.png".
QImage LoadBitmapImage(int id);
// Icons: ":/icon/<id>.png".
QImage LoadIconImage(int id);
