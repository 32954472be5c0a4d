#include "settings.h"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace vellora {
namespace {

constexpr const char* kPortVariable = "VELLORA_API_PORT";
// Port 0 asks the system for a free port (tests).
constexpr int kLargestPort = std::numeric_limits<std::uint16_t>::max();

// A whole number in decimal with optional white space around it and an optional sign.
int parse_port(const std::string& raw) {
  const std::string text = trim_white_space(raw);
  std::string_view number = text;
  const bool has_sign = !number.empty() && (number.front() == '+' || number.front() == '-');
  const std::string_view digits = has_sign ? number.substr(1) : number;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    throw std::invalid_argument(std::string(kPortVariable) + " is not a whole number: \"" + raw +
                                "\"");
  }
  // The conversion below takes a minus sign but no plus sign.
  if (number.front() == '+') number.remove_prefix(1);
  int port = 0;
  if (std::from_chars(number.data(), number.data() + number.size(), port).ec != std::errc() ||
      port < 0 || port > kLargestPort) {
    throw std::invalid_argument(std::string(kPortVariable) + " is not a port from 0 to " +
                                std::to_string(kLargestPort) + ": \"" + raw + "\"");
  }
  return port;
}

// Instances are kept for the life of the process so that a reference taken before a later
// init_settings() never dangles.
std::deque<Settings>& installed_settings() {
  static std::deque<Settings> instances;
  return instances;
}

std::atomic<const Settings*> current_settings{nullptr};

}  // namespace

std::string Settings::database_url() const {
  return "sqlite:///" + paths.database_path().generic_string();
}

Settings Settings::load(const EnvironmentReader& env) {
  Settings loaded;
  // Only an absent variable takes the default; an empty value is used as it stands.
  if (std::optional<std::string> environment = env("VELLORA_ENV"))
    loaded.environment = *environment;
  if (std::optional<std::string> host = env("VELLORA_API_HOST")) loaded.api_host = *host;
  if (std::optional<std::string> port = env(kPortVariable)) loaded.api_port = parse_port(*port);
  loaded.paths = AppPaths::resolve(env);
  return loaded;
}

const Settings& settings() {
  const Settings* current = current_settings.load(std::memory_order_acquire);
  if (current == nullptr) throw std::logic_error("settings() read before init_settings()");
  return *current;
}

void init_settings(Settings loaded) {
  std::deque<Settings>& instances = installed_settings();
  instances.push_back(std::move(loaded));
  current_settings.store(&instances.back(), std::memory_order_release);
}

}  // namespace vellora
