#pragma once
// The interactive API documentation page, served from the backend's own copy of its files.
#include <filesystem>
#include <optional>

#include "api/http_types.h"

namespace vellora::api {

inline constexpr const char* kDocsPath = "/api/docs";
inline constexpr const char* kOpenApiPath = "/api/openapi.json";

// Answers GET /api/docs and its fixed set of files below it; std::nullopt for any other path.
std::optional<HttpResponse> answer_docs(const HttpRequest& request,
                                        const std::filesystem::path& docs_assets_dir,
                                        const std::string& title);

}  // namespace vellora::api
