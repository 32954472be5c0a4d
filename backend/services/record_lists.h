#pragma once
// Lists of project parts as the project's settings object stores them.
#include <algorithm>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "schemas/record.h"

namespace vellora::services {

// Into `position` order; items of equal position keep their order.
template <class T>
void sort_by_position(std::vector<T>& items) {
  std::ranges::stable_sort(items, {}, &T::position);
}

template <class T>
std::vector<T> sorted_by_position(std::vector<T> items) {
  sort_by_position(items);
  return items;
}

// The records as a JSON array, each in its record form. The JSON type is a parameter so that
// the body is checked only where it is used, by code that includes the full JSON header.
template <class T, class Json = nlohmann::json>
Json json_list(const std::vector<T>& items) {
  Json list = Json::array();
  for (const auto& item : items) list.push_back(schemas::to_json(item));
  return list;
}

}  // namespace vellora::services
