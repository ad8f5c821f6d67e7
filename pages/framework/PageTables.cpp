#include "pages/framework/PageTables.h"

#include "controls/ImageButton.h"
#include "platform/Skin.h"

PageTables::Button PageTables::resetButton(int equaliser, int id) {
  return {.normalImage = SKIN_BUTTON, .activeImage = SKIN_BUTTON_BLUE, .action = ButtonAction::ResetEqualiser, .equaliser = equaliser, .fixedCaption = "REST", .id = id};
}

PageTables::Button PageTables::bypassButton(int equaliser, int id, bool startsOff) {
  return {.normalImage = SKIN_BUTTON,
          .activeImage = SKIN_BUTTON_RED,
          .action = ButtonAction::BypassEqualiser,
          .equaliser = equaliser,
          .fixedCaption = "EQ PASS",
          .id = id,
          .initialState = startsOff ? ImageButton::STATE_OFF : NO_STATE};
}
