/*
 * Passes each reported value to every page whose ReadBack maps the id.
 */
#include "app/PageParamRouting.h"

#include "pages/framework/CPage.h"

void RouteParamToPages(std::span<CPage* const> pages, int id, std::int32_t value) {
  for (CPage* page : pages) {
    int channel = 0;
    int field = 0;
    if (page->ReadBack(id, channel, field)) page->ApplyParam(channel, field, value);
  }
}
