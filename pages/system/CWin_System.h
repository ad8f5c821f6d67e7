#pragma once
#include "pages/framework/CPage.h"

// The system page: language, volume limits, passwords, modes, preset files, speaker test. Its controls come with its own tables.
class CWin_System : public CPage {
 public:
  using CPage::CPage;
};
