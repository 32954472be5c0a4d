#pragma once
// Which requests a page being printed may make: data: URIs, its own file, and files inside the
// folders and files that its caller allowed. Paths are compared after resolving "..", "." and
// symbolic links, so no link or dot segment leads out of an allowed folder.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace vellora::generators {

class ResourcePolicy {
 public:
  // allowed: folders (everything below them) and single files.
  ResourcePolicy(const std::filesystem::path& page_file,
                 const std::vector<std::filesystem::path>& allowed);
  // Without a page of its own: what a document may read before it is written anywhere.
  explicit ResourcePolicy(const std::vector<std::filesystem::path>& allowed);

  bool allows(std::string_view url) const;

 private:
  std::vector<std::filesystem::path> folders_;
  std::vector<std::filesystem::path> files_;
};

}  // namespace vellora::generators
