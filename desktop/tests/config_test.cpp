// The built-in configuration: window, package, policy, permissions and the asset table.
#include <gtest/gtest.h>

#include "config/app_context.h"

namespace vellora::desktop {
namespace {

// The icon is 32 by 32 pixels at four bytes each, which is 4096 bytes. The version is compared as
// three numbers, and parse throws invalid_argument for two parts or for a non-numeric part.
TEST(Configuration, WindowAndPackage) {
  const AppContext context = build_app_context();
  EXPECT_EQ(context.identifier, "com.vellora.desktop");
  EXPECT_EQ(context.window.label, "main");
  EXPECT_EQ(context.window.title, "RiVu Vellora");
  EXPECT_EQ(std::make_pair(context.window.width, context.window.height), std::make_pair(1280, 820));
  EXPECT_EQ(std::make_pair(context.window.min_width, context.window.min_height),
            std::make_pair(960, 640));
  EXPECT_EQ(context.page.start_url, "vellora://localhost/index.html");
  EXPECT_EQ(context.package.version, (SemanticVersion{1, 2, 1}));
  EXPECT_EQ(context.package.description, "Local-first special education packet publishing studio");
  EXPECT_EQ(context.window_icon_rgba.size(), 32u * 32u * 4u);
  EXPECT_THROW(SemanticVersion::parse("1.2"), std::invalid_argument);
  EXPECT_THROW(SemanticVersion::parse("1.2.x"), std::invalid_argument);
}

// Directives keep their fixed order. script-src lists 'self', then the given hashes, then the
// inline hashes, joined by single spaces.
TEST(Configuration, PolicyInDirectiveOrderWithTheScriptHashesAdded) {
  const std::vector<std::string_view> hashes = {"'sha256-AAA='", "'sha256-BBB='"};
  const std::vector<std::string> inline_hashes = {"'sha256-CCC='"};
  EXPECT_EQ(csp_header(content_security_policy(), hashes, inline_hashes),
            "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' blob:; "
            "connect-src http://127.0.0.1:8765; frame-src 'self' blob:; object-src 'self' blob:; "
            "script-src 'self' 'sha256-AAA=' 'sha256-BBB=' 'sha256-CCC='");
}

// Matching is exact and case-sensitive, so another scheme, host or port, or an upper-case scheme,
// is refused. An empty allowed origin does not match an empty requesting origin either.
TEST(Configuration, PermissionsOnlyForThePagesOwnOrigin) {
  const PagePermissions permissions = page_permissions("vellora://localhost");
  for (CommandPermission needed :
       {CommandPermission::set_window_title, CommandPermission::desktop_commands}) {
    EXPECT_TRUE(permissions.allows(needed, "vellora://localhost"));
    for (const char* origin : {"http://127.0.0.1:1420", "http://evil.example", "vellora://evil",
                               "VELLORA://localhost", ""})
      EXPECT_FALSE(permissions.allows(needed, origin)) << origin;
  }
  EXPECT_FALSE(page_permissions("").allows(CommandPermission::desktop_commands, ""));
}

// Keys are looked up with their leading slash. Each record must serve exactly its recorded
// file_size, there must be one script hash per .js asset, and stored_bytes below file_bytes shows
// the table is kept compressed.
TEST(EmbeddedAssets, EveryFileDecompressesToItsRecordedSize) {
  const AppContext context = build_app_context();
  const EmbeddedAssets& assets = context.assets;
  ASSERT_NE(assets.find("/index.html"), nullptr);
  EXPECT_EQ(assets.find("index.html"), nullptr);
  EXPECT_FALSE(assets.serve("/missing.js"));
  std::size_t scripts = 0;
  for (const EmbeddedAssetRecord& record : assets.records()) {
    const auto served = assets.serve(record.key);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->bytes.size(), record.file_size) << record.key;
    if (record.key.ends_with(".js")) ++scripts;
  }
  EXPECT_EQ(context.script_hashes.size(), scripts);
  EXPECT_EQ(assets.serve("/index.html")->content_type, "text/html");
  EXPECT_LT(assets.stored_bytes(), assets.file_bytes());
}

TEST(EmbeddedAssets, ADamagedStreamIsAnErrorNotAPage) {
  // Decompression must produce exactly the expected size; one byte short or one over is an error,
  // as is input that is not a valid stream.
  const std::string stream = "\x0f\x02\x80hello\x03";  // "hello" as a raw Brotli stream
  EXPECT_EQ(brotli_decompress(stream, 5), "hello");
  EXPECT_THROW(brotli_decompress(stream, 4), std::runtime_error);
  EXPECT_THROW(brotli_decompress(stream, 6), std::runtime_error);
  EXPECT_THROW(brotli_decompress("not brotli at all", 5), std::runtime_error);
}

}  // namespace
}  // namespace vellora::desktop
