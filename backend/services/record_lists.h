#pragma once
// Lists of project parts as the project's settings object stores them.
#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "schemas/record.h"

namespace vellora::services {

// In `position` order; items of equal position keep their order.
template <class T>
std::vector<T> sorted_by_position(std::vector<T> items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const T& a, const T& b) { return a.position < b.position; });
  return items;
}

// The records as a JSON array, each in its record form.
template <class T>
nlohmann::json json_list(const std::vector<T>& items) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& item : items) list.push_back(schemas::to_json(item));
  return list;
}

}  // namespace vellora::services
