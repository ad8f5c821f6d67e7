/*
 * Centre output page: the shared single-output frame, built from the centre output's tables.
 */
#pragma once
#include "pages/output/OutputSinglePage.h"

// The centre output page.
class CentrePage : public OutputSinglePage {
 public:
  CentrePage(QWidget* parent, UnitController& link) : OutputSinglePage(parent, link, centreTables(param::CENTRE_OUT)) {}
};
