#pragma once
// The user's brand kits, kept in "brand-kits.json" with at most one default kit, and their logo
// files under the brand-kits folder. Every call reads the file afresh; every change is one
// serialised read-modify-write of it.
#include <string>
#include <vector>

#include "common/app_paths.h"
#include "schemas/library_records.h"

namespace vellora::services {

class LibraryFiles;

class BrandKits {
 public:
  BrandKits(const LibraryFiles& library, AppPaths paths);

  // The kits in stored order, each flagged when it is the stored default; stored items that do
  // not read as a kit are skipped.
  std::vector<schemas::BrandKitLibraryItem> list_brand_kits() const;

  schemas::BrandKitLibraryItem create_brand_kit(const schemas::BrandKitLibraryDraft& draft) const;

  // The refusals below throw services::ApiError 404 "Brand Kit not found." for an id that no kit
  // has.
  schemas::BrandKitLibraryItem update_brand_kit(const std::string& brand_kit_id,
                                                const schemas::BrandKitLibraryDraft& draft) const;
  schemas::BrandKitLibraryItem duplicate_brand_kit(const std::string& brand_kit_id) const;
  // Answers all kits.
  std::vector<schemas::BrandKitLibraryItem> set_default_brand_kit(
      const std::string& brand_kit_id) const;
  // Removes every kit of the id; its logo files stay on disk.
  void delete_brand_kit(const std::string& brand_kit_id) const;

  // Checks the image first (422), then the kit (404, also for an id that is not a plain folder
  // name), writes the logo file, then the kit's logo fields. A failed file write leaves the
  // library unchanged.
  schemas::BrandKitLibraryItem upload_brand_kit_logo(
      const schemas::BrandKitLogoUpload& upload) const;

 private:
  const LibraryFiles& library_;
  AppPaths paths_;
};

}  // namespace vellora::services
