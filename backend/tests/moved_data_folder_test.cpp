// A data folder renamed away under a running backend that many requests write at once: every
// change it acknowledged is in the folder it started on, nothing reaches what stands at the path
// afterwards, and it ends with a sentence that says why.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/backend_process.h"
#include "support/http_client.h"
#include "support/patience.h"

namespace vellora::testing {
namespace {

namespace fs = std::filesystem;

// More at once than the connections the backend keeps idle (8), so that new ones are opened
// while the folder is moved.
constexpr int kWriters = 12;
constexpr std::size_t kWritesBeforeTheMove = 24;
// A backend that kept taking writes after the move would otherwise be written forever.
constexpr int kWritesAfterTheMove = 8;
constexpr int kWritesOfTheSecondBackend = 4;
constexpr int kStartFailureStatus = 3;
constexpr int kServiceUnavailable = 503;
constexpr const char* kProjects = "/api/v1/projects";
constexpr const char* kBrandKits = "/api/v1/projects/brand-kits";

std::string moved_sentence(const fs::path& folder) {
  return "The data folder " + folder.string() +
         " was moved or replaced while RiVu Vellora was running, so nothing more is saved: put "
         "the folder back where it was and start RiVu Vellora again.";
}

std::string last_line(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  return trimmed.substr(trimmed.rfind('\n') + 1);
}

// What a backend answered its writers: projects go to the database, brand kits to a library file.
struct Ledger {
  std::mutex mutex;
  std::set<std::string> projects, kits;
  std::set<std::string> refusals;  // the 503 sentences
  std::vector<std::string> unexpected;
  std::atomic<bool> moved = false;

  std::size_t acknowledged() {
    std::lock_guard lock(mutex);
    return projects.size() + kits.size();
  }
};

// Writes one project or brand kit; false once the backend refuses or is gone.
bool write_one(std::uint16_t port, bool kit, const std::string& name, Ledger& ledger) {
  HttpAnswer answer;
  try {
    answer = http_send_json(port, "POST", kit ? kBrandKits : kProjects, {{"name", name}});
  } catch (const std::exception&) {
    return false;  // ended
  }
  std::lock_guard lock(ledger.mutex);
  if (answer.status / 100 == 2) {
    (kit ? ledger.kits : ledger.projects).insert(answer.json().at("id").get<std::string>());
    return true;
  }
  if (answer.status == kServiceUnavailable) {
    ledger.refusals.insert(answer.json().at("detail").get<std::string>());
  } else {
    ledger.unexpected.push_back(std::to_string(answer.status) + " " + answer.body);
  }
  return false;
}

// Threads that write until the backend refuses them.
class Writers {
 public:
  Writers(std::uint16_t port, Ledger& ledger) {
    for (int writer = 0; writer < kWriters; ++writer) {
      threads_.emplace_back([port, writer, &ledger] {
        int after_the_move = 0;
        for (int n = 0; after_the_move < kWritesAfterTheMove; ++n) {
          if (ledger.moved.load()) ++after_the_move;
          const std::string name = "w" + std::to_string(writer) + "-" + std::to_string(n);
          if (!write_one(port, n % 2 == 1, name, ledger)) break;
        }
      });
    }
  }

 private:
  std::vector<std::jthread> threads_;
};

std::set<std::string> ids_at(std::uint16_t port, const std::string& target) {
  std::set<std::string> ids;
  for (const auto& item : http_get(port, target).json())
    ids.insert(item.at("id").get<std::string>());
  return ids;
}

bool holds_all(const std::set<std::string>& listed, const std::set<std::string>& wanted) {
  return std::ranges::includes(listed, wanted);
}

bool holds_none(const std::set<std::string>& listed, const std::set<std::string>& unwanted) {
  return std::ranges::none_of(unwanted, [&](const auto& id) { return listed.contains(id); });
}

enum class AtThePath { nothing, a_copy, a_second_backend };

struct MoveCase {
  std::string name;
  // The database folder lies beside the data root (VELLORA_DATA_DIR), and it is the one moved.
  bool database_folder_moved;
  AtThePath after_the_move;
};

TEST(MovedDataFolder, EveryAcknowledgedWriteStaysInTheFolderTheBackendStartedOn) {
  const std::vector<MoveCase> cases = {
      {"renamed away", false, AtThePath::nothing},
      {"renamed away, an earlier copy put in its place", false, AtThePath::a_copy},
      {"renamed away, a second backend started on the path", false, AtThePath::a_second_backend},
      {"its database folder kept apart and renamed away", true, AtThePath::nothing},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir place;
    const fs::path root = place / "data";
    const fs::path path = c.database_folder_moved ? place / "database" : root;
    const fs::path moved = place / "moved";
    const fs::path copy = place / "copy";
    // The backend's folders with the moving one at `at`.
    const auto folders_with = [&](const fs::path& at) {
      std::map<std::string, std::optional<std::string>> env;
      env["VELLORA_APP_DATA_DIR"] = (c.database_folder_moved ? root : at).string();
      if (c.database_folder_moved) env["VELLORA_DATA_DIR"] = at.string();
      return env;
    };
    BackendProcess first({.env = folders_with(path)});
    if (c.after_the_move == AtThePath::a_copy) fs::copy(path, copy, fs::copy_options::recursive);

    Ledger ledger;
    std::optional<BackendProcess> second;
    Ledger second_ledger;
    std::optional<FolderTree> copy_as_put;
    {
      Writers writers(first.port(), ledger);
      ASSERT_TRUE(wait_until([&] { return ledger.acknowledged() >= kWritesBeforeTheMove; }));
      fs::rename(path, moved);
      ledger.moved.store(true);
      if (c.after_the_move == AtThePath::a_copy) {
        fs::rename(copy, path);
        copy_as_put = tree_of(path);
      }
      if (c.after_the_move == AtThePath::a_second_backend) {
        second.emplace(BackendOptions{.env = folders_with(path)});
        for (int n = 0; n < kWritesOfTheSecondBackend; ++n)
          EXPECT_TRUE(
              write_one(second->port(), n % 2 == 1, "second-" + std::to_string(n), second_ledger));
      }
    }

    EXPECT_EQ(first.wait_for_exit(), kStartFailureStatus);
    EXPECT_EQ(last_line(first.stderr_text()), moved_sentence(path));
    EXPECT_EQ(ledger.refusals, std::set<std::string>{moved_sentence(path)});
    EXPECT_EQ(ledger.unexpected, std::vector<std::string>{});

    BackendProcess on_moved({.env = folders_with(moved)});
    EXPECT_TRUE(holds_all(ids_at(on_moved.port(), kProjects), ledger.projects));
    EXPECT_TRUE(holds_all(ids_at(on_moved.port(), kBrandKits), ledger.kits));

    switch (c.after_the_move) {
      case AtThePath::nothing:
        EXPECT_FALSE(fs::exists(path));
        break;
      case AtThePath::a_copy:
        EXPECT_EQ(tree_of(path), *copy_as_put);
        break;
      case AtThePath::a_second_backend:
        EXPECT_TRUE(holds_all(ids_at(second->port(), kProjects), second_ledger.projects));
        EXPECT_TRUE(holds_all(ids_at(second->port(), kBrandKits), second_ledger.kits));
        EXPECT_TRUE(holds_none(ids_at(second->port(), kProjects), ledger.projects));
        EXPECT_TRUE(holds_none(ids_at(second->port(), kBrandKits), ledger.kits));
        break;
    }
  }
}

}  // namespace
}  // namespace vellora::testing
