#include "leftover_files.h"

#include "common/app_paths.h"
#include "common/file_writes.h"
#include "generators/engine/pdf_renderer.h"

namespace vellora {

void remove_leftovers_of_ended_runs(const AppPaths& paths) {
  // Where whole files are written: the library files and the database lie in their folder's top
  // level; logos, backups and exports also lie in subfolders.
  for (const auto& folder :
       {paths.data_dir, paths.settings_dir, paths.templates_dir, paths.temp_dir})
    remove_abandoned_partial_files(folder, FolderDepth::kFolderOnly);
  for (const auto& tree : {paths.brand_kits_dir, paths.backups_dir, paths.cache_dir})
    remove_abandoned_partial_files(tree, FolderDepth::kWholeTree);
  generators::remove_abandoned_renderer_folders(paths.temp_dir);
}

}  // namespace vellora
