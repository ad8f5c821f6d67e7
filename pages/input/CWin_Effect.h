#pragma once
#include "pages/output/CPage.h"

// The echo and reverb page. Its controls come with its own tables.
class CWin_Effect : public CPage {
 public:
  using CPage::CPage;
};
