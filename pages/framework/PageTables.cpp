#include "pages/framework/PageTables.h"

#include "controls/CPNG_Button.h"
#include "platform/Skin.h"

PageTables::Button PageTables::ResetButton(int equaliser, int id) {
  return {SKIN_BUTTON, SKIN_BUTTON_BLUE, ButtonAction::ResetEqualiser, equaliser, NO_TEXT, "REST", id};
}

PageTables::Button PageTables::BypassButton(int equaliser, int id, bool startsOff) {
  return {SKIN_BUTTON, SKIN_BUTTON_RED, ButtonAction::BypassEqualiser, equaliser, NO_TEXT, "EQ PASS", id, startsOff ? CPNG_Button::STATE_OFF : NO_STATE};
}
