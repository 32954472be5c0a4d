#include "services/backup_reader.h"

#include "json/json_text.h"

#include <optional>
#include <string>
#include <utility>

namespace vellora::services {
namespace {

constexpr std::string_view kProjectKey = "project";

// Outside the `project` value it only counts how deep it is; inside it builds the value, until a
// limit is broken, after which it builds nothing more but still reads to the end, so that text
// which is not JSON is always reported as such.
class BackupScanner final : public json::JsonEvents {
 public:
  bool null() override {
    return scalar([](auto& builder) { return builder.null(); });
  }
  bool boolean(bool value) override {
    return scalar([&](auto& builder) { return builder.boolean(value); });
  }
  bool number_integer(std::int64_t value) override {
    return scalar([&](auto& builder) { return builder.number_integer(value); });
  }
  bool number_unsigned(std::uint64_t value) override {
    return scalar([&](auto& builder) { return builder.number_unsigned(value); });
  }
  bool number_float(double value) override {
    return scalar([&](auto& builder) { return builder.number_float(value); });
  }
  bool string(std::string& value) override {
    return scalar([&](auto& builder) { return builder.string(value); });
  }

  bool start_object() override { return open(true); }
  bool start_array() override { return open(false); }
  bool end_object() override { return close(true); }
  bool end_array() override { return close(false); }

  bool key(std::string& key) override {
    if (depth_ == 1) {
      next_is_project_ = root_is_object_ && key == kProjectKey;
    } else if (building()) {
      builder_->key(key);
    }
    return true;
  }

  void malformed(std::optional<std::size_t>) override {}

  BackupRead result() && {
    if (!root_is_object_ || !found_project_) return {BackupRead::Outcome::not_a_backup, {}};
    if (over_limits_) return {BackupRead::Outcome::over_limits, {}};
    return {BackupRead::Outcome::project_found, std::move(*builder_).take()};
  }

 private:
  bool building() const { return open_containers_ > 0; }
  bool starts_project() const { return depth_ == 1 && next_is_project_; }

  // A new `project` value replaces an earlier one, with its refusal.
  void begin_project() {
    found_project_ = true;
    over_limits_ = false;
    values_ = 1;
    open_containers_ = 0;
    builder_.emplace();
  }

  void refuse() {
    over_limits_ = true;
    open_containers_ = 0;
    builder_.reset();
  }

  // Counts one more value inside the project; false once the limit is broken.
  bool count_value() {
    if (++values_ <= kMaxBackupProjectValues) return true;
    refuse();
    return false;
  }

  template <class Event>
  bool scalar(Event event) {
    if (depth_ == 0) return true;  // a root that is not an object: not a backup
    if (starts_project()) {
      begin_project();
      event(*builder_);
    } else if (building() && count_value()) {
      event(*builder_);
    }
    return true;
  }

  bool open(bool object) {
    if (depth_ == 0) root_is_object_ = object;
    const auto start = [&] { object ? builder_->start_object() : builder_->start_array(); };
    if (starts_project()) {
      begin_project();
      start();
      open_containers_ = 1;
    } else if (building()) {
      if (open_containers_ >= kMaxBackupProjectDepth) {
        refuse();
      } else if (count_value()) {
        start();
        ++open_containers_;
      }
    }
    ++depth_;
    return true;
  }

  bool close(bool object) {
    --depth_;
    if (building()) {
      object ? builder_->end_object() : builder_->end_array();
      --open_containers_;
    }
    return true;
  }

  std::size_t depth_ = 0;
  bool root_is_object_ = false;
  bool next_is_project_ = false;
  bool found_project_ = false;
  bool over_limits_ = false;
  std::size_t values_ = 0;
  std::size_t open_containers_ = 0;  // of the project value, itself included
  std::optional<json::CompactJsonBuilder> builder_;
};

}  // namespace

BackupRead read_backup_text(std::string_view text) {
  BackupScanner scanner;
  if (!json::read_json_text_events(text, scanner)) return {BackupRead::Outcome::not_json, {}};
  return std::move(scanner).result();
}

}  // namespace vellora::services
