#include "json/json_text.h"

#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vellora::json {
namespace {

// Objects up to this many keys find a repeated key by looking through them; larger ones keep an
// index, so that an object of many keys is not built in quadratic time.
constexpr std::size_t kKeysScannedWithoutIndex = 16;

// Builds the value from the reader's events within the limits; the first limit broken stops the
// reading at once, before the value costs more.
template <class Json>
// NOLINTNEXTLINE(bugprone-exception-escape): it takes json's noexcept destructor for a throw
class LimitedBuilder final : public JsonEvents {
 public:
  bool null() override { return scalar(Json(nullptr)); }
  bool boolean(bool value) override { return scalar(Json(value)); }
  bool number_integer(std::int64_t value) override { return scalar(Json(value)); }
  bool number_unsigned(std::uint64_t value) override { return scalar(Json(value)); }
  bool number_float(double value) override { return scalar(Json(value)); }
  bool string(std::string& value) override { return scalar(Json(std::move(value))); }

  bool start_object() override { return open(Json::object()); }
  bool start_array() override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(std::string& key) override {
    if (!count_value()) return false;
    pending_ = &slot_for(frames_.back(), std::move(key));
    return true;
  }

  void malformed(std::optional<std::size_t> byte) override { refusal_ = JsonTextRefusal{{}, byte}; }

  const JsonTextRefusal& refusal() const { return refusal_; }
  Json take() && { return std::move(root_); }

 private:
  struct Frame {
    Json* container;
    // Built once an object has more keys than are scanned: key -> place in the object.
    std::unordered_map<std::string, std::size_t> index;
  };

  bool count_value() {
    if (++values_ <= kMaxJsonValues) return true;
    refusal_ = {JsonTextRefusal::Kind::too_many_values, std::nullopt};
    return false;
  }

  // Where the value of `key` goes in the innermost object: its earlier place when repeated.
  Json& slot_for(Frame& frame, std::string key) {
    Json& object = *frame.container;
    if constexpr (std::is_same_v<Json, nlohmann::ordered_json>) {
      using Items = typename Json::object_t::Container;
      // Walked as the list it is: the ordered map's own lookups look through every key.
      Items& items = object.template get_ref<typename Json::object_t&>();
      if (items.size() < kKeysScannedWithoutIndex) {
        for (auto& item : items)
          if (item.first == key) return item.second;
      } else {
        if (frame.index.empty()) {
          for (std::size_t i = 0; i < items.size(); ++i) frame.index.emplace(items[i].first, i);
        }
        const auto [found, added] = frame.index.emplace(key, items.size());
        if (!added) return items[found->second].second;
      }
      items.emplace_back(std::move(key), Json());
      return items.back().second;
    } else {
      return object[std::move(key)];
    }
  }

  Json* place(Json value) {
    if (frames_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& container = *frames_.back().container;
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    *pending_ = std::move(value);
    return pending_;
  }

  bool scalar(Json value) {
    if (!count_value()) return false;
    place(std::move(value));
    return true;
  }

  bool open(Json container) {
    if (frames_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      refusal_ = {JsonTextRefusal::Kind::too_deep, std::nullopt};
      return false;
    }
    if (!count_value()) return false;
    // The pointer stays valid: a container only grows while it is the innermost one.
    frames_.push_back(Frame{place(std::move(container)), {}});
    return true;
  }

  bool close() {
    frames_.pop_back();
    return true;
  }

  Json root_;
  std::vector<Frame> frames_;
  Json* pending_ = nullptr;
  std::size_t values_ = 0;
  JsonTextRefusal refusal_;
};

template <class Json>
std::variant<Json, JsonTextRefusal> read_limited(std::string_view text) {
  LimitedBuilder<Json> builder;
  if (!read_json_events(text, builder)) return builder.refusal();
  if (const auto nul = nul_position(text)) return JsonTextRefusal{{}, *nul};
  return std::move(builder).take();
}

}  // namespace

std::optional<std::size_t> nul_position(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul == std::string_view::npos) return std::nullopt;
  return nul + 1;
}

bool read_json_text_events(std::string_view text, JsonEvents& events) {
  return !nul_position(text) && read_json_events(text, events);
}

std::variant<nlohmann::json, JsonTextRefusal> read_json_text(std::string_view text) {
  return read_limited<nlohmann::json>(text);
}

std::variant<nlohmann::ordered_json, JsonTextRefusal> read_ordered_json_text(
    std::string_view text) {
  return read_limited<nlohmann::ordered_json>(text);
}

}  // namespace vellora::json
