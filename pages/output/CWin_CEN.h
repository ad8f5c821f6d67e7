#pragma once
#include "pages/output/COutputSinglePage.h"

// The centre output page.
class CWin_CEN : public COutputSinglePage {
 public:
  explicit CWin_CEN(QWidget* parent) : COutputSinglePage(parent, CentreTables(param::CENTRE_OUT)) {}
};
