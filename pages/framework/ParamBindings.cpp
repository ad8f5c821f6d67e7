/*
 * Looks up a page's binding by parameter id and passes a reported code to its control, or reads
 * the code it holds; an unbound id gives false or none.
 */
#include "pages/framework/ParamBindings.h"

const ParamBinding* ParamBindings::find(int id) const {
  const auto found = m_bindings.find(id);
  return found == m_bindings.end() ? nullptr : &found->second;
}

bool ParamBindings::show(int id, std::int32_t code) const {
  const ParamBinding* binding = find(id);
  if (binding == nullptr) return false;
  binding->show(code);
  return true;
}

std::optional<std::int32_t> ParamBindings::shown(int id) const {
  const ParamBinding* binding = find(id);
  if (binding == nullptr || !binding->shown) return std::nullopt;
  return binding->shown();
}
