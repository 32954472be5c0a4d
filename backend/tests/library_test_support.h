#pragma once
// Shared pieces of the library service tests: a private library folder and refusal checks.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "services/api_error.h"
#include "services/library_files.h"
#include "support/temp_dir.h"

namespace vellora::testing {

class LibraryTest : public ::testing::Test {
 protected:
  TempDir root;
  services::LibraryFiles files{root / "settings", root / "templates"};

  std::filesystem::path file_of(const std::string& name) const { return files.library_file(name); }
  void store(const std::string& name, const nlohmann::json& document) const {
    write_file(file_of(name), document.dump());
  }
  nlohmann::json stored(const std::string& name) const {
    return nlohmann::json::parse(read_file(file_of(name)));
  }
};

// The call is refused with exactly this status and sentence.
inline void expect_refusal(const std::function<void()>& call, int status,
                           const std::string& detail) {
  try {
    call();
    ADD_FAILURE() << "expected a refusal: " << detail;
  } catch (const services::ApiError& error) {
    EXPECT_EQ(error.status(), status) << detail;
    EXPECT_EQ(error.detail(), detail);
  }
}

// A library item id: the prefix and 12 lower-case hexadecimal digits.
inline bool is_library_id(const std::string& id, const std::string& prefix) {
  return std::regex_match(id, std::regex(prefix + "[0-9a-f]{12}"));
}

}  // namespace vellora::testing
