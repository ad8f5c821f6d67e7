#include "pages/framework/PageTables.h"

#include "controls/ImageButton.h"
#include "platform/Skin.h"

PageTables::Button PageTables::resetButton(int equaliser, int id) {
  return {SKIN_BUTTON, SKIN_BUTTON_BLUE, ButtonAction::ResetEqualiser, equaliser, NO_TEXT, "REST", id};
}

PageTables::Button PageTables::bypassButton(int equaliser, int id, bool startsOff) {
  return {SKIN_BUTTON, SKIN_BUTTON_RED, ButtonAction::BypassEqualiser, equaliser, NO_TEXT, "EQ PASS", id, startsOff ? ImageButton::STATE_OFF : NO_STATE};
}
