#pragma once
#include "pages/output/CPage.h"

// The microphone page. Its controls come with its own tables.
class CWin_MIC : public CPage {
 public:
  using CPage::CPage;
};
