#pragma once
#include "pages/output/CPage.h"

// The subwoofer output page. Its controls come with its own tables.
class CWin_BASS : public CPage {
 public:
  using CPage::CPage;
};
