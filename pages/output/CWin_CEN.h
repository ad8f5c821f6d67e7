/*
 * Centre output page: the shared single-output frame, built from the centre output's own tables.
 */
#pragma once
#include "pages/output/COutputSinglePage.h"

// The centre output page.
class CWin_CEN : public COutputSinglePage {
 public:
  CWin_CEN(QWidget* parent, UnitLink& link) : COutputSinglePage(parent, link, CentreTables(param::CENTRE_OUT)) {}
};
