#pragma once
#include <cstdint>
#include <span>

class CPage;

// Shows a value the unit reported on every page that has a control for its id.
void RouteParamToPages(std::span<CPage* const> pages, int id, std::int32_t value);
