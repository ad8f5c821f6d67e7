#pragma once
#include "pages/output/CPage.h"

// The music input page, the one the editor opens on. Its controls come with its own tables.
class CWin_Music : public CPage {
 public:
  using CPage::CPage;
};
