#pragma once
// The four JSON library documents kept outside the database: where each lies, how it is read,
// and how it is rewritten whole.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

struct stat;

namespace vellora::services {

namespace detail {
struct ScopedDocuments;
}

inline constexpr const char* kAppSettingsFile = "app-settings.json";
inline constexpr const char* kThemesFile = "themes.json";
inline constexpr const char* kTemplatesFile = "templates.json";
inline constexpr const char* kBrandKitsFile = "brand-kits.json";

// The largest library file read: as large as the largest request body, which the application
// settings may fill. A larger file reads as damaged, and no document that large is written.
inline constexpr std::uintmax_t kMaxLibraryFileBytes = std::uintmax_t{32} * 1024 * 1024;

class LibraryFiles {
 public:
  LibraryFiles(std::filesystem::path settings_dir, std::filesystem::path templates_dir);

  // The file's path; its folder is created when missing, at every call.
  std::filesystem::path library_file(const std::string& name) const;

  // The top-level object, or an empty object for a missing file, text that is not JSON (an empty
  // file, a byte-order mark, text after the value, nesting or size beyond the limits of every
  // outside text included) or a top-level value that is not an object. Throws std::runtime_error
  // when the file cannot be read (a folder in its place included) or its bytes are not valid UTF-8.
  //
  // Shared, never copied: the library is read once and kept, and read again only when the file
  // changed since (its size, modification or change time, or inode differ), since people may edit
  // these files by hand. The check is a look at the path, which opens nothing; what this process
  // writes is kept as written. The same pointer comes back while the file is unchanged, so views
  // derived from a document may be kept beside it.
  std::shared_ptr<const nlohmann::json> document(const std::string& name) const;

  // Replaces the whole file: written to a temporary file in the same folder, then renamed over
  // the target, so a crash or a full disk never leaves half a document.
  void write_library(const std::string& name, const nlohmann::json& value) const;

  // Read, change and rewrite one file while no other writer of that file in this process runs,
  // so two concurrent changes both survive. `change` edits the document in place.
  void modify_library(const std::string& name,
                      const std::function<void(nlohmann::json&)>& change) const;

  // One request's view of the library: while a scope lives on a thread, `document` checks each
  // file once and hands back the same document for the rest of the scope, so a list that
  // resolves a palette per project stats the files once. A file that this thread rewrites is
  // checked again. Scopes nest; the outermost one decides.
  class ReadScope {
   public:
    explicit ReadScope(const LibraryFiles& files);
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
    ~ReadScope();

   private:
    bool outermost_ = false;
  };

  // Lends a request's read scope to part of the request that another thread does while the
  // request's own thread waits for it (a write run by a shared commit): made on the request's
  // thread, it carries that thread's scope; while a Use of it lives on the working thread, that
  // thread's reads go through the request's scope instead of its own.
  class LentReadScope {
   public:
    LentReadScope();

    class Use {
     public:
      explicit Use(const LentReadScope& lent);
      Use(const Use&) = delete;
      Use& operator=(const Use&) = delete;
      ~Use();

     private:
      detail::ScopedDocuments* previous_;
    };

   private:
    detail::ScopedDocuments* documents_;
  };

 private:
  struct FileStamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t modified_ns = 0;
    // Changed by a change of permissions too, which may make the file unreadable.
    std::int64_t changed_ns = 0;
    std::uintmax_t inode = 0;
    std::uintmax_t device = 0;
    bool operator==(const FileStamp&) const = default;
  };
  struct CachedDocument {
    FileStamp stamp;
    std::shared_ptr<const nlohmann::json> value;
  };

  // `document` without the read scope: the kept document while its file is unchanged, else the
  // file read.
  std::shared_ptr<const nlohmann::json> checked_document(const std::string& name) const;
  static FileStamp stamp_of(const struct stat& status);
  // The stamp of the file at its path (one that is missing from a present folder included), or
  // nothing when anything but a folder and a regular file stands there; opens nothing.
  std::optional<FileStamp> stamp_at_path(const std::string& name) const;
  // The kept document, if the file at its path is still the one it came from; opens nothing.
  std::shared_ptr<const nlohmann::json> unchanged_document(const std::string& name) const;
  std::shared_ptr<const nlohmann::json> read_document(const std::string& name) const;
  // Keeps what this process has just written whole to the file as that file's document.
  void keep_written(const std::string& name, const std::string& text) const;
  const std::filesystem::path& folder_of(const std::string& name) const;
  nlohmann::json read_file(const std::filesystem::path& file) const;

  std::filesystem::path settings_dir_;
  std::filesystem::path templates_dir_;
  // Shared by every request; a unique_ptr keeps the object movable.
  std::unique_ptr<std::shared_mutex> cache_mutex_ = std::make_unique<std::shared_mutex>();
  mutable std::unordered_map<std::string, CachedDocument> cache_;
};

// The exact text of a library document: two-space indent, sorted keys, ASCII with \u escapes and
// no final line break.
std::string library_text(const nlohmann::json& value);

}  // namespace vellora::services
