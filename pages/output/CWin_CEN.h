#pragma once
#include "pages/output/CPage.h"

// The centre output page. Its controls come with its own tables.
class CWin_CEN : public CPage {
 public:
  using CPage::CPage;
};
