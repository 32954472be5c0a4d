#include "services/library_files.h"

#include "common/file_writes.h"
#include "common/link_free_folders.h"
#include "common/unique_fd.h"
#include "json/json_text.h"
#include "text/utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <utility>

namespace vellora::services {

// The documents seen by a read scope, if one is open.
struct detail::ScopedDocuments {
  const LibraryFiles* files = nullptr;
  std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>> seen;
};

namespace {

namespace fs = std::filesystem;

constexpr int kIndent = 2;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// One lock per library file path, for the writers of this process.
std::mutex& writer_lock(const fs::path& file) {
  static std::mutex table_mutex;
  static std::map<fs::path, std::mutex> locks;
  std::lock_guard guard(table_mutex);
  return locks[file];
}

thread_local detail::ScopedDocuments own_documents;
// Another thread's scope, while this thread does part of that thread's request.
thread_local detail::ScopedDocuments* lent_documents = nullptr;

// The documents seen by the read scope that this thread reads through.
detail::ScopedDocuments& scoped_documents() {
  return lent_documents != nullptr ? *lent_documents : own_documents;
}

// Forgets what this thread's scope saw of a file that it is about to rewrite.
void forget_scoped(const LibraryFiles* files, const std::string& name) {
  if (scoped_documents().files == files) scoped_documents().seen.erase(name);
}

}  // namespace

LibraryFiles::ReadScope::ReadScope(const LibraryFiles& files) {
  detail::ScopedDocuments& documents = scoped_documents();
  if (documents.files != nullptr) return;
  documents.files = &files;
  outermost_ = true;
}

LibraryFiles::ReadScope::~ReadScope() {
  if (!outermost_) return;
  detail::ScopedDocuments& documents = scoped_documents();
  documents.files = nullptr;
  documents.seen.clear();
}

LibraryFiles::LentReadScope::LentReadScope() : documents_(&scoped_documents()) {}

LibraryFiles::LentReadScope::Use::Use(const LentReadScope& lent)
    : previous_(std::exchange(lent_documents, lent.documents_)) {}

LibraryFiles::LentReadScope::Use::~Use() {
  lent_documents = previous_;
}

std::string library_text(const nlohmann::json& value) {
  return value.dump(kIndent, ' ', /*ensure_ascii=*/true);
}

LibraryFiles::LibraryFiles(fs::path settings_dir, fs::path templates_dir)
    : settings_dir_(std::move(settings_dir)), templates_dir_(std::move(templates_dir)) {}

namespace {

// The library file open for reading, reached without following a link, or nothing when it (or
// its folder) is missing. Throws LinkRefused for a link on the way, std::runtime_error when it
// cannot be opened.
std::optional<UniqueFd> open_library_file(const fs::path& file) {
  try {
    return open_file(file, O_RDONLY | O_NONBLOCK);
  } catch (const fs::filesystem_error& error) {
    if (error.code() == std::errc::no_such_file_or_directory) return std::nullopt;
    throw std::runtime_error("Cannot read library file " + file.string());
  }
}

// The document that a library file holding `text` reads as.
nlohmann::json document_of_text(const std::string& text, const fs::path& file) {
  if (!text::count_code_points(text))
    throw std::runtime_error("Library file is not valid UTF-8: " + file.string());
  if (text.starts_with(kByteOrderMark)) return nlohmann::json::object();
  auto read = json::read_json_text(text);
  auto* value = std::get_if<nlohmann::json>(&read);
  if (value == nullptr || !value->is_object()) return nlohmann::json::object();
  return std::move(*value);
}

// The document in the open file whose status is `status`.
nlohmann::json read_open_file(int fd, const struct stat& status, const fs::path& file) {
  // A folder or a device in the file's place is a file that cannot be read, not a damaged one.
  if (!S_ISREG(status.st_mode))
    throw std::runtime_error("Cannot read library file " + file.string());
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  // Beyond the limits that every outside text keeps, a file reads as damaged, without being read.
  if (size > kMaxLibraryFileBytes) return nlohmann::json::object();
  std::string text(size, '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::runtime_error("Cannot read library file " + file.string());
    done += static_cast<std::size_t>(got);
  }
  return document_of_text(text, file);
}

std::int64_t nanoseconds_of(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * kNanosPerSecond + time.tv_nsec;
}

struct stat status_of(int fd, const fs::path& file) {
  struct stat status {};
  if (::fstat(fd, &status) != 0)
    throw std::runtime_error("Cannot read library file " + file.string());
  return status;
}

}  // namespace

fs::path LibraryFiles::library_file(const std::string& name) const {
  const fs::path& folder = folder_of(name);
  open_folder(folder, MissingFolders::kCreate);
  return folder / name;
}

std::shared_ptr<const nlohmann::json> LibraryFiles::document(const std::string& name) const {
  detail::ScopedDocuments& documents = scoped_documents();
  const bool scoped = documents.files == this;
  if (scoped) {
    const auto found = documents.seen.find(name);
    if (found != documents.seen.end()) return found->second;
  }
  auto value = checked_document(name);
  if (scoped) documents.seen.emplace(name, value);
  return value;
}

LibraryFiles::FileStamp LibraryFiles::stamp_of(const struct stat& status) {
  return {.exists = true,
          .size = static_cast<std::uintmax_t>(status.st_size),
          .modified_ns = nanoseconds_of(status.st_mtim),
          .changed_ns = nanoseconds_of(status.st_ctim),
          .inode = static_cast<std::uintmax_t>(status.st_ino),
          .device = static_cast<std::uintmax_t>(status.st_dev)};
}

std::optional<LibraryFiles::FileStamp> LibraryFiles::stamp_at_path(const std::string& name) const {
  // A link in the folder's place is left to the read, which refuses it.
  const fs::path& folder = folder_of(name);
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
  if (::lstat((folder / name).c_str(), &status) != 0) {
    if (errno == ENOENT) return FileStamp{};
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  return stamp_of(status);
}

std::shared_ptr<const nlohmann::json> LibraryFiles::checked_document(
    const std::string& name) const {
  if (auto kept = unchanged_document(name)) return kept;
  return read_document(name);
}

std::shared_ptr<const nlohmann::json> LibraryFiles::unchanged_document(
    const std::string& name) const {
  CachedDocument kept;
  {
    std::shared_lock guard(*cache_mutex_);
    const auto found = cache_.find(name);
    if (found == cache_.end()) return nullptr;
    kept = found->second;
  }
  // The path is looked at without the link-free walk, so it may pass a link; but a file with the
  // same device, inode, size and times is the very file that the walk opened, unchanged, so what
  // comes back is what was read from the library folder. Anything else goes to the walk.
  const std::optional<FileStamp> now = stamp_at_path(name);
  if (!now || *now != kept.stamp) return nullptr;
  return kept.value;
}

std::shared_ptr<const nlohmann::json> LibraryFiles::read_document(const std::string& name) const {
  const fs::path file = folder_of(name) / name;
  const std::optional<UniqueFd> opened = open_library_file(file);
  FileStamp stamp;
  struct stat status {};
  if (!opened) {
    // A file that exists has its folder; only a missing one needs library_file's folder creation.
    library_file(name);
  } else {
    status = status_of(opened->get(), file);
    stamp = stamp_of(status);
  }
  {
    std::shared_lock guard(*cache_mutex_);
    const auto found = cache_.find(name);
    if (found != cache_.end() && found->second.stamp == stamp) return found->second.value;
  }
  auto value = std::make_shared<const nlohmann::json>(
      opened ? read_open_file(opened->get(), status, file) : nlohmann::json::object());
  std::unique_lock guard(*cache_mutex_);
  cache_[name] = {stamp, value};
  return value;
}

void LibraryFiles::keep_written(const std::string& name, const std::string& text) const {
  const fs::path file = folder_of(name) / name;
  // The writers of this file wait on its lock and no other program writes the library folder,
  // so the file at the path is the one just written. A hand edit in the same moment may stay
  // unseen until the file next changes, as one a moment earlier is replaced by the write.
  const std::optional<FileStamp> stamp = stamp_at_path(name);
  if (!stamp || !stamp->exists) {
    std::unique_lock guard(*cache_mutex_);
    cache_.erase(name);
    return;
  }
  auto value = std::make_shared<const nlohmann::json>(document_of_text(text, file));
  std::unique_lock guard(*cache_mutex_);
  cache_[name] = {*stamp, std::move(value)};
}

const fs::path& LibraryFiles::folder_of(const std::string& name) const {
  return name == kTemplatesFile ? templates_dir_ : settings_dir_;
}

nlohmann::json LibraryFiles::read_file(const fs::path& file) const {
  const std::optional<UniqueFd> opened = open_library_file(file);
  if (!opened) return nlohmann::json::object();
  return read_open_file(opened->get(), status_of(opened->get(), file), file);
}

namespace {

// A document that would read back as damaged is not written: the next change would replace it
// with an empty one.
std::string checked_library_text(const nlohmann::json& value, const fs::path& file) {
  std::string text = library_text(value);
  if (text.size() > kMaxLibraryFileBytes)
    throw std::runtime_error("Library document too large to be read back: " + file.string());
  return text;
}

}  // namespace

void LibraryFiles::write_library(const std::string& name, const nlohmann::json& value) const {
  const fs::path file = library_file(name);
  std::lock_guard guard(writer_lock(file));
  const std::string text = checked_library_text(value, file);
  write_file_atomically(file, text);
  keep_written(name, text);
  forget_scoped(this, name);
}

void LibraryFiles::modify_library(const std::string& name,
                                  const std::function<void(nlohmann::json&)>& change) const {
  const fs::path file = library_file(name);
  std::lock_guard guard(writer_lock(file));
  // Changed over the file as it is now, not as this thread's scope first saw it.
  forget_scoped(this, name);
  // A fresh read of its own, not a copy of the shared one.
  nlohmann::json document = read_file(file);
  change(document);
  const std::string text = checked_library_text(document, file);
  write_file_atomically(file, text);
  keep_written(name, text);
  forget_scoped(this, name);
}

}  // namespace vellora::services
