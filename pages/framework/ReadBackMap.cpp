/*
 * Indexes every page's bindings by parameter id together with the page that holds each. The first
 * page in the span to bind an id keeps it, and lookups of unbound ids give null.
 */
#include "pages/framework/ReadBackMap.h"

ReadBackMap::ReadBackMap(std::span<Page* const> pages) {
  for (Page* page : pages) {
    for (const auto& [id, binding] : page->bindings()) m_targets.try_emplace(id, Target{page, &binding});
  }
}

Page* ReadBackMap::pageShowing(int id) const {
  const auto found = m_targets.find(id);
  return found == m_targets.end() ? nullptr : found->second.page;
}

const ParamBinding* ReadBackMap::binding(int id) const {
  const auto found = m_targets.find(id);
  return found == m_targets.end() ? nullptr : found->second.binding;
}
