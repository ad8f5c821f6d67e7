/*
 * Builds the standard reset and bypass button entries for an equaliser. Both use the plain button
 * image, a coloured active image and a fixed caption, so neither needs refreshing when the
 * language changes.
 */
#include "pages/framework/PageTables.h"

#include "controls/ImageButton.h"
#include "platform/Skin.h"

PageTables::Button PageTables::resetButton(int equaliser) {
  return {.normalImage = SKIN_BUTTON, .activeImage = SKIN_BUTTON_BLUE, .action = ButtonAction::ResetEqualiser, .equaliser = equaliser, .fixedCaption = "REST"};
}

PageTables::Button PageTables::bypassButton(int equaliser, bool startsOff) {
  return {.normalImage = SKIN_BUTTON,
          .activeImage = SKIN_BUTTON_RED,
          .action = ButtonAction::BypassEqualiser,
          .equaliser = equaliser,
          .fixedCaption = "EQ PASS",
          .initialState = startsOff ? ImageButton::STATE_OFF : NO_STATE};
}
