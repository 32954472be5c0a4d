#pragma once
// A JSON object with text keys that keeps the order in which its keys were first set, as the
// records' maps do (service-area colours, pages by audience). Lookups are linear: these maps
// are small.
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellora::schemas {

namespace detail {
template <class M>
struct ValueCodec;
}  // namespace detail

template <class Value>
class TextMap {
 public:
  using value_type = std::pair<std::string, Value>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  TextMap() = default;
  TextMap(std::initializer_list<value_type> items) {
    for (const auto& [key, value] : items) (*this)[key] = value;
  }

  // The value of `key`, added at the end with a default value when missing.
  Value& operator[](std::string_view key) {
    if (auto it = find(key); it != end()) return it->second;
    return items_.emplace_back(std::string(key), Value{}).second;
  }
  Value& at(std::string_view key) {
    if (auto it = find(key); it != end()) return it->second;
    throw std::out_of_range("no such key: " + std::string(key));
  }
  const Value& at(std::string_view key) const {
    if (auto it = find(key); it != end()) return it->second;
    throw std::out_of_range("no such key: " + std::string(key));
  }
  iterator find(std::string_view key) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (it->first == key) return it;
    }
    return items_.end();
  }
  const_iterator find(std::string_view key) const {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (it->first == key) return it;
    }
    return items_.end();
  }
  bool contains(std::string_view key) const { return find(key) != end(); }
  // Removes `key`; answers whether it was there.
  bool erase(std::string_view key) {
    const auto it = find(key);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
  }

  std::size_t size() const noexcept { return items_.size(); }
  bool empty() const noexcept { return items_.empty(); }
  void clear() noexcept { items_.clear(); }
  iterator begin() noexcept { return items_.begin(); }
  iterator end() noexcept { return items_.end(); }
  const_iterator begin() const noexcept { return items_.begin(); }
  const_iterator end() const noexcept { return items_.end(); }

  // Written out rather than defaulted: a defaulted comparison makes some compilers complete the
  // value type where the map is only declared (a record holding a map of forward-declared JSON).
  bool operator==(const TextMap& other) const { return items_ == other.items_; }

 private:
  // Reading a JSON object, whose keys are already unique, appends without searching.
  template <class M>
  friend struct detail::ValueCodec;

  std::vector<value_type> items_;
};

}  // namespace vellora::schemas
