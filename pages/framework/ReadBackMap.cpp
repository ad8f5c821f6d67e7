#include "pages/framework/ReadBackMap.h"

ReadBackMap::ReadBackMap(std::span<CPage* const> pages) {
  for (CPage* page : pages) {
    for (const CPage::ReadBackBinding& binding : page->ReadBackBindings()) m_targets.try_emplace(binding.id, Target{page, binding.channel, binding.field});
  }
}

std::optional<ReadBackMap::Target> ReadBackMap::Find(int id) const {
  const auto found = m_targets.find(id);
  if (found == m_targets.end()) return std::nullopt;
  return found->second;
}

bool ReadBackMap::Show(int id, std::int32_t value) const {
  const std::optional<Target> target = Find(id);
  if (!target) return false;
  target->page->ApplyParam(target->channel, target->field, value);
  return true;
}
