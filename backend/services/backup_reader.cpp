#include "services/backup_reader.h"

#include "schemas/json_text.h"

#include <string>
#include <utility>
#include <vector>

namespace vellora::services {
namespace {

using nlohmann::json;

constexpr std::string_view kProjectKey = "project";

// The SAX handler. Outside the `project` value it only counts how deep it is; inside it builds
// the value, until a limit is broken, after which it builds nothing more but still reads to the
// end, so that text which is not JSON is always reported as such.
class BackupScanner final : public schemas::JsonEvents {
 public:
  bool null() override { return scalar(nullptr); }
  bool boolean(bool value) override { return scalar(value); }
  bool number_integer(std::int64_t value) override { return scalar(value); }
  bool number_unsigned(std::uint64_t value) override { return scalar(value); }
  bool number_float(double value) override { return scalar(value); }
  bool string(std::string& value) override { return scalar(std::move(value)); }

  bool start_object() override { return open(json::object()); }
  bool start_array() override { return open(json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(std::string& key) override {
    if (depth_ == 1) {
      next_is_project_ = root_is_object_ && key == kProjectKey;
    } else if (building()) {
      pending_key_ = std::move(key);
    }
    return true;
  }

  void malformed(std::optional<std::size_t>) override {}

  BackupRead result() && {
    if (!root_is_object_ || !found_project_) return {BackupRead::Outcome::not_a_backup, {}};
    if (over_limits_) return {BackupRead::Outcome::over_limits, {}};
    return {BackupRead::Outcome::project_found, std::move(project_)};
  }

 private:
  bool building() const { return !open_containers_.empty(); }
  bool starts_project() const { return depth_ == 1 && next_is_project_; }

  // A new `project` value replaces an earlier one, with its refusal.
  void begin_project() {
    found_project_ = true;
    over_limits_ = false;
    values_ = 1;
    project_ = nullptr;
    open_containers_.clear();
  }

  void refuse() {
    over_limits_ = true;
    project_ = nullptr;
    open_containers_.clear();
    open_containers_.shrink_to_fit();
  }

  // Adds the value to the innermost open container; the added value's place, or null when the
  // limit of values is reached.
  json* add(json value) {
    if (++values_ > kMaxBackupProjectValues) {
      refuse();
      return nullptr;
    }
    json& container = *open_containers_.back();
    if (container.is_object()) return &(container[pending_key_] = std::move(value));
    container.push_back(std::move(value));
    return &container.back();
  }

  bool scalar(json value) {
    if (depth_ == 0) return true;  // a root that is not an object: not a backup
    if (starts_project()) {
      begin_project();
      project_ = std::move(value);
    } else if (building()) {
      add(std::move(value));
    }
    return true;
  }

  bool open(json container) {
    if (depth_ == 0) root_is_object_ = container.is_object();
    if (starts_project()) {
      begin_project();
      project_ = std::move(container);
      open_containers_.push_back(&project_);
    } else if (building()) {
      if (open_containers_.size() >= kMaxBackupProjectDepth) {
        refuse();
      } else if (json* added = add(std::move(container))) {
        // Pointers stay valid: a container only grows while it is the innermost one.
        open_containers_.push_back(added);
      }
    }
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    if (building()) open_containers_.pop_back();
    return true;
  }

  std::size_t depth_ = 0;
  bool root_is_object_ = false;
  bool next_is_project_ = false;
  bool found_project_ = false;
  bool over_limits_ = false;
  std::size_t values_ = 0;
  json project_;
  std::vector<json*> open_containers_;
  std::string pending_key_;
};

}  // namespace

BackupRead read_backup_text(std::string_view text) {
  BackupScanner scanner;
  if (!schemas::read_json_text_events(text, scanner)) return {BackupRead::Outcome::not_json, {}};
  return std::move(scanner).result();
}

}  // namespace vellora::services
