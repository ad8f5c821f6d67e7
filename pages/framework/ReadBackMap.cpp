#include "pages/framework/ReadBackMap.h"

ReadBackMap::ReadBackMap(std::span<Page* const> pages) {
  for (Page* page : pages) {
    for (const Page::ReadBackBinding& binding : page->readBackBindings()) m_targets.try_emplace(binding.id, Target{page, binding.channel, binding.field});
  }
}

std::optional<ReadBackMap::Target> ReadBackMap::find(int id) const {
  const auto found = m_targets.find(id);
  if (found == m_targets.end()) return std::nullopt;
  return found->second;
}

bool ReadBackMap::show(int id, std::int32_t value) const {
  const std::optional<Target> target = find(id);
  if (!target) return false;
  target->page->applyParam(target->channel, target->field, value);
  return true;
}
