#pragma once
#include "texts/UiText.h"

inline constexpr int PAGE_COUNT = 9;

// The pages in page-button order.
enum PageIndex { PAGE_MUSIC, PAGE_MIC, PAGE_EFFECT, PAGE_FRONT, PAGE_CENTRE, PAGE_SUB, PAGE_SIDE, PAGE_REAR, PAGE_SYSTEM };

// Page index → caption text, shown on its button and read out as the page's name.
inline constexpr int PAGE_CAPTIONS[PAGE_COUNT] = {TEXT_PAGE_MUSIC, TEXT_PAGE_MIC,  TEXT_PAGE_EFFECT, TEXT_PAGE_FRONT, TEXT_PAGE_CENTRE,
                                                 TEXT_PAGE_SUB,   TEXT_PAGE_SIDE, TEXT_PAGE_REAR,   TEXT_PAGE_SYSTEM};
