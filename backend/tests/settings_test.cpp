/*
 * Tests that Settings::load takes each variable from the given environment. Absent variables get
 * defaults and text values are kept as given. The port is accepted only as a whole number from 0
 * to 65535. It also checks that a later install keeps older references alive, and that the process
 * reader sees live variables.
 */
#include "settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/environment.h"

namespace vellora {
namespace {

// Every case carries a fake home folder so that nothing ever resolves against the real one.
Settings load_with(std::map<std::string, std::string> variables) {
  // emplace leaves any HOME the case already gives in place, so only a missing HOME gets the fake
  // folder.
  variables.emplace("HOME", "/nonexistent-vellora-home");
  return Settings::load(fixed_environment(std::move(variables)));
}

TEST(Settings, AbsentVariablesTakeTheDefaults) {
  const Settings loaded = load_with({});
  EXPECT_EQ(loaded.app_name, "RiVu Vellora");
  EXPECT_EQ(loaded.app_version, "1.2.1");
  EXPECT_EQ(loaded.api_version, "1");
  EXPECT_EQ(loaded.schema_version, "0.6.0");
  EXPECT_EQ(loaded.environment, "development");
  EXPECT_EQ(loaded.api_host, "127.0.0.1");
  EXPECT_EQ(loaded.api_port, 8765);
}

TEST(Settings, PresentTextVariablesAreUsedUnchanged) {
  struct Case {
    std::string env_value, host_value;
  };
  // The empty and space-padded values show that a present text variable is neither trimmed nor
  // replaced by its default.
  for (const Case& c : {Case{"", ""}, Case{"packaged", "0.0.0.0"}, Case{" packaged ", " ::1 "}}) {
    const Settings loaded =
        load_with({{"VELLORA_ENV", c.env_value}, {"VELLORA_API_HOST", c.host_value}});
    EXPECT_EQ(loaded.environment, c.env_value);
    EXPECT_EQ(loaded.api_host, c.host_value);
  }
}

TEST(Settings, PortAcceptsWhiteSpaceAndSignAroundDigits) {
  // White space around the digits, one plus sign and leading zeros are accepted, so "007" gives 7
  // and " 9000\t" gives 9000.
  const std::map<std::string, int> cases = {{"8765", 8765},  {"9000", 9000}, {" 9000\t", 9000},
                                            {"\n+80 ", 80},  {"007", 7},     {"0", 0},
                                            {"65535", 65535}};
  for (const auto& [text, port] : cases) {
    EXPECT_EQ(load_with({{"VELLORA_API_PORT", text}}).api_port, port) << '"' << text << '"';
  }
}

TEST(Settings, PortThatIsNoWholeNumberStopsLoadingNamingTheValue) {
  // Each rejection must be std::invalid_argument naming both the variable and the quoted value;
  // negatives and anything past 65535 are refused like non-numbers.
  for (const std::string text : {"", "   ", "abc", "12a", "1.5", "0x10", "+", "-", "+-1", "1 2",
                                 "99999999999", "-1", "65536", "70000"}) {
    try {
      load_with({{"VELLORA_API_PORT", text}});
      ADD_FAILURE() << "accepted \"" << text << '"';
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("VELLORA_API_PORT"), std::string::npos);
      EXPECT_NE(std::string(error.what()).find('"' + text + '"'), std::string::npos)
          << error.what();
    }
  }
}

TEST(Settings, DatabaseUrlNamesTheDatabaseFile) {
  Settings loaded;
  loaded.paths.data_dir = "/srv/vellora data";
  EXPECT_EQ(loaded.database_url(), "sqlite:////srv/vellora data/vellora.sqlite3");
}

TEST(Settings, LaterInstallKeepsEarlierReferencesValid) {
  Settings first;
  first.api_port = 1111;
  Settings second;
  second.api_port = 2222;
  // held comes from the first install and still reads 1111 after the second, so installing must
  // not destroy the settings it replaces.
  init_settings(first);
  const Settings& held = settings();
  init_settings(second);
  EXPECT_EQ(held.api_port, 1111);
  EXPECT_EQ(settings().api_port, 2222);
}

TEST(Environment, ProcessEnvironmentReadsAndTrimsVariables) {
  const std::string name = "VELLORA_TEST_ENVIRONMENT_READER";
  ::setenv(name.c_str(), "  value \t", 1);
  // The reader looks the variable up at each call, so the later setenv and unsetenv show through
  // the same env.
  const EnvironmentReader env = process_environment();
  EXPECT_EQ(env(name), "  value \t");
  EXPECT_EQ(trimmed_variable(env, name), "value");
  ::setenv(name.c_str(), " \t ", 1);
  EXPECT_EQ(trimmed_variable(env, name), std::nullopt);
  ::unsetenv(name.c_str());
  EXPECT_EQ(env(name), std::nullopt);
}

}  // namespace
}  // namespace vellora
