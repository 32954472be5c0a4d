// Sessions over the engine: foreign-key rules on every connection, transactions, the hand-back of
// connections, concurrent writers, changes written in groups that share one commit, and the
// pre-migration copy of a database with a live write-ahead log.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <thread>

#include "database/commit_queue.h"
#include "database/engine.h"
#include "database/schema.h"
#include "database_test_support.h"

namespace vellora::database {
namespace {

using testing::column_values;
using testing::count_rows;
using testing::DatabaseFolder;
using testing::insert_project;

constexpr const char* kProject = "aaaaaaaa-0000-4000-8000-000000000001";
constexpr const char* kOtherProject = "aaaaaaaa-0000-4000-8000-000000000002";

bool in_transaction(SQLite::Database& connection) {
  return sqlite3_get_autocommit(connection.getHandle()) == 0;
}

// One row in every table that hangs off a project, the link table included; ids carry the suffix.
void insert_project_tree(SQLite::Database& connection, const std::string& project,
                         const std::string& suffix) {
  insert_project(connection, project);
  const auto run = [&](const std::string& sql) {
    SQLite::Statement statement(connection, sql);
    for (int index = 1; index <= statement.getBindParameterCount(); ++index) {
      statement.bind(index, index == 1 ? project : suffix);
    }
    statement.exec();
  };
  run("INSERT INTO students (id, project_id) VALUES (?1 || 'st', ?1)");
  run("INSERT INTO at_a_glance (id, project_id, sections_json) VALUES (?1 || 'ag', ?1, '[]')");
  run("INSERT INTO service_areas (id, project_id, name, position) VALUES (?2 || 'sa', ?1, 'R', 0)");
  run("INSERT INTO goals (id, project_id, service_area_id, title, statement, position) "
      "VALUES (?2 || 'go', ?1, ?2 || 'sa', 'T', 'S', 0)");
  run("INSERT INTO data_sheets (id, project_id, title, sheet_type, configuration_json) "
      "VALUES (?2 || 'ds', ?1, 'D', 'trial', '{}')");
  run("INSERT INTO goal_data_sheets (goal_id, data_sheet_id) SELECT ?2 || 'go', ?2 || 'ds' "
      "WHERE ?1 IS NOT NULL");
  run("INSERT INTO packet_versions (id, project_id, name, audience, settings_json) "
      "VALUES (?2 || 'pv', ?1, 'V', 'case_manager', '{}')");
  run("INSERT INTO pages (id, packet_version_id, page_type, position, layout_json) "
      "SELECT ?2 || 'pg', ?2 || 'pv', 'cover', 0, '{}' WHERE ?1 IS NOT NULL");
  run("INSERT INTO components (id, page_id, component_type, position, presentation_json) "
      "SELECT ?2 || 'co', ?2 || 'pg', 'text', 0, '{}' WHERE ?1 IS NOT NULL");
  run("INSERT INTO exports (id, packet_version_id, format, relative_path, content_hash, "
      "generated_at, metadata_json) SELECT ?2 || 'ex', ?2 || 'pv', 'pdf', 'a.pdf', 'h', "
      "'2024-01-01 00:00:00', '{}' WHERE ?1 IS NOT NULL");
  run("INSERT INTO assets (id, project_id, name, media_type, relative_path, size_bytes, checksum, "
      "metadata_json) VALUES (?2 || 'as', ?1, 'logo', 'image/png', 'l.png', 1, 'c', '{}')");
}

class DatabaseSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.migrate(); }

  // The fixture's own session, over a database that holds one project's whole tree (ids "one-…").
  Connection& connection_with_project() {
    insert_project_tree(session_.connection(), kProject, "one-");
    return session_.connection();
  }

  using Change = std::function<void(Connection&)>;

  // Hands each change to write_in_group from a thread and session of its own, in the order
  // listed, while a session holding the writer lock keeps the first group from beginning, so that
  // they all wait and groups take them in that order. Answers how each one ended.
  std::vector<std::string> write_together(const std::vector<Change>& changes) {
    std::vector<std::string> outcomes(changes.size());
    std::vector<std::thread> threads;
    {
      Session holder = engine_.session();
      Transaction hold = holder.begin_immediate();
      for (std::size_t index = 0; index < changes.size(); ++index) {
        threads.emplace_back([&, index] {
          Session session = engine_.session();
          try {
            session.write_in_group(changes[index]);
            outcomes[index] = "committed";
          } catch (const SQLite::Exception& error) {
            outcomes[index] = std::string("SQLite: ") + error.what();
          } catch (const std::exception& error) {
            outcomes[index] = error.what();
          }
        });
        while (engine_.waiting_writes() < index + 1) std::this_thread::yield();
      }
      hold.commit();
    }
    for (auto& thread : threads) thread.join();
    return outcomes;
  }

  // A change that notes the connection it ran on, inserts a project and then does `then`.
  Change inserting(
      const std::string& id, const Change& then = [](Connection&) {}) {
    return [this, id, then](Connection& connection) {
      ran_on_.push_back(&connection);
      insert_project(connection, id);
      then(connection);
    };
  }

  std::vector<std::string> project_ids() {
    return column_values(session_.connection(), "SELECT id FROM projects ORDER BY id");
  }

  DatabaseFolder db_;
  Engine engine_{db_.database_path};
  Session session_ = engine_.session();
  // Written only by the session leading a group, one group at a time.
  std::vector<Connection*> ran_on_;
};

TEST(DatabaseEngine, OpensNothingUntilASessionUsesItsConnection) {
  DatabaseFolder db;
  Engine engine(db.database_path);
  Session session = engine.session();
  EXPECT_FALSE(std::filesystem::exists(db.database_path));
  session.connection();
  EXPECT_TRUE(std::filesystem::exists(db.database_path));
}

TEST_F(DatabaseSessionTest, StatementsAreReusedAndLeaveNoReadOpen) {
  Connection& connection = connection_with_project();
  // Sorts and temporary tables stay in memory, never in the system's temporary folder.
  EXPECT_EQ(connection.execAndGet("PRAGMA temp_store").getInt(), 2);

  const std::string sql = "SELECT id FROM projects WHERE id = ?";
  const auto busy_statements = [&] {
    int busy = 0;
    for (sqlite3_stmt* statement = sqlite3_next_stmt(connection.getHandle(), nullptr);
         statement != nullptr; statement = sqlite3_next_stmt(connection.getHandle(), statement))
      busy += sqlite3_stmt_busy(statement);
    return busy;
  };
  const SQLite::Statement* first_statement = nullptr;
  {
    auto first = connection.prepare(sql);
    first->bind(1, kProject);
    ASSERT_TRUE(first->executeStep());  // left half-read
    first_statement = &*first;
    // A nested use of the same text gets a statement of its own.
    auto nested = connection.prepare(sql);
    EXPECT_NE(&*nested, first_statement);
    nested->bind(1, kProject);
    EXPECT_TRUE(nested->executeStep());
    EXPECT_EQ(busy_statements(), 2);
  }
  EXPECT_EQ(busy_statements(), 0) << "reset when their use ended";
  auto again = connection.prepare(sql);
  EXPECT_EQ(&*again, first_statement) << "prepared once, then reused";
  EXPECT_FALSE(again->executeStep()) << "the old binding was cleared";
}

TEST_F(DatabaseSessionTest, EveryConnectionEnforcesForeignKeysAnOutsideOneDoesNot) {
  // Sessions open at the same time hold distinct connections; a later one reuses a pooled one.
  std::vector<Session> sessions;
  for (int index = 0; index < 3; ++index) sessions.push_back(engine_.session());
  sessions.push_back(engine_.session());
  sessions.pop_back();
  sessions.push_back(engine_.session());
  for (auto& session : sessions) {
    EXPECT_EQ(session.connection().execAndGet("PRAGMA foreign_keys").getInt(), 1);
    EXPECT_THROW(session.connection().exec(
                     "INSERT INTO students (id, project_id) VALUES ('s', 'no-such-project')"),
                 SQLite::Exception);
  }

  SQLite::Database outside = db_.outside_connection();
  outside.exec("INSERT INTO students (id, project_id) VALUES ('s', 'no-such-project')");
  EXPECT_EQ(count_rows(outside, "students"), 1);
}

TEST_F(DatabaseSessionTest, DeletingAProjectRemovesItsRowsFromEveryTable) {
  SQLite::Database& connection = connection_with_project();
  insert_project_tree(connection, kOtherProject, "two-");

  SQLite::Statement remove(connection, "DELETE FROM projects WHERE id = ?");
  remove.bind(1, kProject);
  remove.exec();

  for (const auto& table : schema_tables()) {
    const std::string name(table.name);
    if (name == "themes" || name == "settings") continue;
    // Only the other project's tree is left: one row in every table.
    EXPECT_EQ(count_rows(connection, name), 1) << name;
  }
}

TEST_F(DatabaseSessionTest, ServiceAreaWithGoalsCannotBeDeleted) {
  SQLite::Database& connection = connection_with_project();

  EXPECT_THROW(connection.exec("DELETE FROM service_areas WHERE id = 'one-sa'"), SQLite::Exception);
  EXPECT_EQ(count_rows(connection, "goals"), 1);

  connection.exec("DELETE FROM goals WHERE id = 'one-go'");
  EXPECT_EQ(count_rows(connection, "goal_data_sheets"), 0);
  connection.exec("DELETE FROM service_areas WHERE id = 'one-sa'");
  EXPECT_EQ(count_rows(connection, "service_areas"), 0);
}

TEST_F(DatabaseSessionTest, SecondStudentOrAtAGlanceRowOfAProjectIsRefused) {
  SQLite::Database& connection = connection_with_project();
  for (const std::string sql :
       {"INSERT INTO students (id, project_id) VALUES ('second', ?)",
        "INSERT INTO at_a_glance (id, project_id, sections_json) VALUES ('second', ?, '[]')"}) {
    SQLite::Statement insert(connection, sql);
    insert.bind(1, kProject);
    EXPECT_THROW(insert.exec(), SQLite::Exception) << sql;
  }
}

TEST_F(DatabaseSessionTest, TransactionsCommitOrRollBackAndSessionsHandBackCleanConnections) {
  {
    Session session = engine_.session();
    Transaction kept = session.begin_immediate();
    insert_project(session.connection(), kProject);
    kept.commit();
    {
      Transaction dropped = session.begin();
      insert_project(session.connection(), kOtherProject);
    }
    EXPECT_EQ(count_rows(session.connection(), "projects"), 1);

    // Work left open by raw statements is discarded when the session closes; a temporary table
    // (private to its connection) marks the connection.
    session.connection().exec("CREATE TEMP TABLE marker (x)");
    session.connection().exec("BEGIN");
    insert_project(session.connection(), kOtherProject);
  }
  Session next = engine_.session();
  EXPECT_EQ(count_rows(next.connection(), "temp.sqlite_master WHERE name = 'marker'"), 1)
      << "the connection was not reused";
  EXPECT_FALSE(in_transaction(next.connection()));
  EXPECT_EQ(count_rows(next.connection(), "projects"), 1);

  // A transaction whose session closed first is over: it can no longer commit, and it leaves the
  // connection, now another session's, alone.
  Session closing = engine_.session();
  Transaction orphan = closing.begin_immediate();
  insert_project(closing.connection(), kOtherProject);
  closing.close();
  Transaction current = next.begin_immediate();
  EXPECT_THROW(orphan.commit(), std::logic_error);
  EXPECT_TRUE(in_transaction(next.connection()));
  current.commit();
  EXPECT_EQ(count_rows(next.connection(), "projects"), 1);
}

TEST_F(DatabaseSessionTest, ASecondWriteTransactionOnOneSessionIsRefusedNotDeadlocked) {
  Session session = engine_.session();
  Transaction first = session.begin_immediate();
  EXPECT_THROW(session.begin_immediate(), std::logic_error);
  first.commit();
  Transaction again = session.begin_immediate();
  again.commit();
}

TEST_F(DatabaseSessionTest, ConcurrentImmediateWritersAllSucceed) {
  constexpr int kThreads = 8;
  constexpr int kIncrementsPerThread = 25;
  {
    Session session = engine_.session();
    insert_project(session.connection(), kProject);
    session.connection().exec("UPDATE projects SET description = '0'");
  }

  std::atomic<int> failures = 0;
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&] {
      for (int increment = 0; increment < kIncrementsPerThread; ++increment) {
        try {
          Session session = engine_.session();
          Transaction transaction = session.begin_immediate();
          SQLite::Database& connection = session.connection();
          // Read, then write: a lost update would show in the final count.
          const int value =
              std::stoi(connection.execAndGet("SELECT description FROM projects").getString());
          SQLite::Statement update(connection, "UPDATE projects SET description = ?");
          update.bind(1, std::to_string(value + 1));
          update.exec();
          transaction.commit();
        } catch (const std::exception&) {
          ++failures;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(failures, 0);
  Session session = engine_.session();
  EXPECT_EQ(session.connection().execAndGet("SELECT description FROM projects").getString(),
            std::to_string(kThreads * kIncrementsPerThread));
}

TEST_F(DatabaseSessionTest, AGroupRunsItsChangesAsInSeriesAndAFailedChangeUndoesOnlyItsOwn) {
  insert_project(session_.connection(), kProject);
  session_.connection().exec("UPDATE projects SET description = '0'");
  // Read, then write: an increment that missed the one before it would show in the count.
  const Change increment = [](Connection& connection) {
    const int value =
        std::stoi(connection.execAndGet("SELECT description FROM projects").getString());
    connection.exec("UPDATE projects SET description = '" + std::to_string(value + 1) + "'");
  };

  const auto outcomes = write_together(
      {inserting("p-kept", increment),
       inserting("p-refused", [](Connection&) { throw std::runtime_error("refused"); }),
       inserting("p-twice", [](Connection& connection) { insert_project(connection, "p-twice"); }),
       inserting("p-also-kept", increment)});

  EXPECT_EQ(outcomes, (std::vector<std::string>{"committed", "refused",
                                                "SQLite: UNIQUE constraint failed: projects.id",
                                                "committed"}));
  EXPECT_EQ(ran_on_, std::vector<Connection*>(4, ran_on_.at(0))) << "not one group";
  EXPECT_EQ(project_ids(), (std::vector<std::string>{kProject, "p-also-kept", "p-kept"}));
  const auto description = [&] {
    return session_.connection().execAndGet("SELECT description FROM projects").getString();
  };
  EXPECT_EQ(description(), "2");

  // The failures left no lock held and no transaction open; a change written alone (without a
  // savepoint) is undone alone too.
  EXPECT_THROW(session_.write_in_group(
                   inserting("p-alone", [](Connection&) { throw std::runtime_error("refused"); })),
               std::runtime_error);
  session_.write_in_group(increment);
  EXPECT_EQ(description(), "3");
  EXPECT_EQ(project_ids(), (std::vector<std::string>{kProject, "p-also-kept", "p-kept"}));
  EXPECT_FALSE(in_transaction(session_.connection()));
  Transaction open = session_.begin();
  EXPECT_THROW(session_.write_in_group(increment), std::logic_error);
}

TEST_F(DatabaseSessionTest, AFailedCommitFailsEveryChangeOfItsGroupAndStoresNone) {
  // Checked at the commit, so one broken reference fails the whole group's commit.
  session_.connection().exec(
      "CREATE TABLE notes (project_id TEXT REFERENCES projects (id) DEFERRABLE INITIALLY "
      "DEFERRED)");
  const auto outcomes = write_together(
      {inserting("p-first"),
       [](Connection& connection) { connection.exec("INSERT INTO notes VALUES ('p-missing')"); },
       inserting("p-last")});

  EXPECT_EQ(outcomes, std::vector<std::string>(3, "SQLite: FOREIGN KEY constraint failed"));
  EXPECT_EQ(project_ids(), std::vector<std::string>{});
  EXPECT_EQ(count_rows(session_.connection(), "notes"), 0);
  session_.write_in_group(inserting(kProject));
  EXPECT_EQ(project_ids(), std::vector<std::string>{kProject});
}

TEST_F(DatabaseSessionTest, ATransactionLostMidGroupFailsTheChangesBeforeAndRequeuesTheRest) {
  // As SQLite itself does on some errors (a full disk): the whole transaction rolled back.
  const auto outcomes = write_together({inserting("p-before"),
                                        inserting("p-lost",
                                                  [](Connection& connection) {
                                                    connection.exec("ROLLBACK");
                                                    throw std::runtime_error("disk full");
                                                  }),
                                        inserting("p-after")});

  EXPECT_EQ(outcomes, (std::vector<std::string>{"disk full", "disk full", "committed"}));
  EXPECT_EQ(project_ids(), std::vector<std::string>{"p-after"});
}

TEST_F(DatabaseSessionTest, ChangesBeyondOneGroupsBoundCommitInTheNextGroup) {
  constexpr std::size_t kChanges = detail::kMostChangesPerCommit + 3;
  // What each change sees committed, read outside its group's transaction.
  SQLite::Database outside = db_.outside_connection();
  std::vector<long long> committed_before;
  std::vector<Change> changes;
  for (std::size_t index = 0; index < kChanges; ++index)
    changes.push_back(inserting("p-" + std::to_string(100 + index), [&](Connection&) {
      committed_before.push_back(count_rows(outside, "projects"));
    }));

  EXPECT_EQ(write_together(changes), std::vector<std::string>(kChanges, "committed"));
  std::vector<long long> expected(detail::kMostChangesPerCommit, 0);
  expected.resize(kChanges, detail::kMostChangesPerCommit);
  EXPECT_EQ(committed_before, expected);
  EXPECT_EQ(project_ids().size(), kChanges);
}

// The engine's before-commit step: a tally of projects kept by it, which refuses a project named
// "p-bad" as a derived-data failure would.
class BeforeCommitTest : public DatabaseSessionTest {
 protected:
  void SetUp() override {
    DatabaseSessionTest::SetUp();
    session_.connection().exec("CREATE TABLE tally (projects INTEGER)");
  }
  static void keep_tally(Connection& connection) {
    if (connection.execAndGet("SELECT EXISTS (SELECT 1 FROM projects WHERE id = 'p-bad')").getInt())
      throw std::runtime_error("cannot tally");
    connection.exec("DELETE FROM tally; INSERT INTO tally SELECT COUNT(*) FROM projects");
  }
  std::vector<std::string> tally() {
    return column_values(session_.connection(), "SELECT projects FROM tally");
  }

  std::atomic<int> steps_run_ = 0;
  Engine tallied_{db_.database_path, [this](Connection& connection) {
                    ++steps_run_;
                    keep_tally(connection);
                  }};
  Session writer_ = tallied_.session();
};

TEST_F(BeforeCommitTest, RunsInEveryWriteTransactionBeforeItsCommitAndNeverInAReadOne) {
  {
    Transaction write = writer_.begin_immediate();
    insert_project(writer_.connection(), "p-1");
    write.commit();
  }
  EXPECT_EQ(tally(), std::vector<std::string>{"1"});
  // A deferred transaction that writes counts as a write; one that only reads, or rolls back,
  // runs nothing.
  {
    Transaction write = writer_.begin();
    insert_project(writer_.connection(), "p-2");
    write.commit();
  }
  EXPECT_EQ(tally(), std::vector<std::string>{"2"});
  const int after_writes = steps_run_;
  {
    Transaction read = writer_.begin();
    count_rows(writer_.connection(), "projects");
    read.commit();
    Transaction undone = writer_.begin_immediate();
    insert_project(writer_.connection(), "p-3");
    undone.rollback();
  }
  EXPECT_EQ(steps_run_, after_writes);

  // A failing step fails the commit, and nothing of the transaction is stored.
  {
    Transaction write = writer_.begin_immediate();
    insert_project(writer_.connection(), "p-bad");
    EXPECT_THROW(write.commit(), std::runtime_error);
  }
  EXPECT_EQ(project_ids(), (std::vector<std::string>{"p-1", "p-2"}));
  EXPECT_EQ(tally(), std::vector<std::string>{"2"});
  EXPECT_FALSE(in_transaction(writer_.connection()));
}

TEST_F(BeforeCommitTest, EndsEveryChangeOfAGroupAndItsFailureFailsThatChangeAlone) {
  std::vector<std::string> outcomes(3);
  std::vector<std::thread> threads;
  {
    Session holder = tallied_.session();
    Transaction hold = holder.begin_immediate();
    const char* ids[] = {"p-1", "p-bad", "p-2"};
    for (std::size_t index = 0; index < std::size(ids); ++index) {
      threads.emplace_back([&, index] {
        Session session = tallied_.session();
        try {
          session.write_in_group(
              [&](Connection& connection) { insert_project(connection, ids[index]); });
          outcomes[index] = "committed";
        } catch (const std::exception& error) {
          outcomes[index] = error.what();
        }
      });
      while (tallied_.waiting_writes() < index + 1) std::this_thread::yield();
    }
    hold.commit();
  }
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(outcomes, (std::vector<std::string>{"committed", "cannot tally", "committed"}));
  EXPECT_EQ(project_ids(), (std::vector<std::string>{"p-1", "p-2"}));
  EXPECT_EQ(tally(), std::vector<std::string>{"2"});
}

TEST_F(DatabaseSessionTest, PreMigrationCopyHoldsTransactionsStillInTheWriteAheadLog) {
  constexpr int kProjects = 40;
  DatabaseFolder crashed;
  {
    // While the session is open nothing folds the log into the database file; copying both files
    // then gives what a backend that crashed leaves behind.
    Session session = engine_.session();
    Transaction transaction = session.begin_immediate();
    for (int index = 0; index < kProjects; ++index) {
      insert_project(session.connection(), "wal-project-" + std::to_string(index));
    }
    session.connection().exec(
        "DELETE FROM schema_migrations WHERE version = '0004_case_manager_contact'");
    transaction.commit();
    for (const char* suffix : {"", "-wal"}) {
      std::filesystem::copy_file(db_.database_path.string() + suffix,
                                 crashed.database_path.string() + suffix);
    }
  }
  {
    // The case only matters when a plain copy of the main file would lose the rows.
    const std::filesystem::path main_file_only = crashed.folder.path() / "main-file-only.sqlite3";
    std::filesystem::copy_file(crashed.database_path, main_file_only);
    SQLite::Database plain(main_file_only, SQLite::OPEN_READONLY);
    ASSERT_EQ(count_rows(plain, "projects"), 0);
  }
  const auto crash_time =
      std::filesystem::last_write_time(crashed.database_path) - std::chrono::hours(24);
  std::filesystem::last_write_time(crashed.database_path, crash_time);

  crashed.migrate();

  const auto backups = crashed.backups();
  ASSERT_EQ(backups.size(), 1u);
  // Inspecting and copying left the file as it was, so the copy carries its time.
  EXPECT_EQ(std::filesystem::last_write_time(backups[0]), crash_time);
  SQLite::Database copy(backups[0], SQLite::OPEN_READONLY);
  EXPECT_EQ(count_rows(copy, "projects"), kProjects);
  EXPECT_EQ(count_rows(copy, "schema_migrations"), 3);
  EXPECT_EQ(copy.execAndGet("PRAGMA journal_mode").getString(), "delete");
  SQLite::Database migrated = crashed.outside_connection();
  EXPECT_EQ(count_rows(migrated, "projects"), kProjects);
  EXPECT_EQ(count_rows(migrated, "schema_migrations"), 4);
}

}  // namespace
}  // namespace vellora::database
