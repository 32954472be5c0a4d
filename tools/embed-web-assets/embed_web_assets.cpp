// Build-time tool: turns the web UI's build output into generated C++ for the desktop program.
//
//   embed_web_assets assets DIST_DIR OUTPUT.cpp
//     every file of DIST_DIR as one raw Brotli stream, with its content type, its size, the
//     SHA-256 hash source of every script file and, for each HTML file, of its inline scripts.
//   embed_web_assets bytes NAME INPUT OUTPUT.cpp
//     one file's bytes, unchanged, as the array NAME (the raw pixels of the window icon).
#include <brotli/encode.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kBrotliQuality = BROTLI_MAX_QUALITY;
constexpr int kBrotliWindowBits = BROTLI_MAX_WINDOW_BITS;
constexpr std::size_t kLiteralLineBytes = 96;

const std::map<std::string, std::string, std::less<>> kContentTypes = {
    {".html", "text/html"},        {".js", "text/javascript"},
    {".mjs", "text/javascript"},   {".css", "text/css"},
    {".json", "application/json"}, {".map", "application/json"},
    {".png", "image/png"},         {".webp", "image/webp"},
    {".svg", "image/svg+xml"},     {".ico", "image/vnd.microsoft.icon"},
    {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},         {".woff", "font/woff"},
    {".woff2", "font/woff2"},      {".ttf", "font/ttf"},
    {".txt", "text/plain"},        {".wasm", "application/wasm"},
};
constexpr std::string_view kDefaultContentType = "application/octet-stream";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string brotli_compress(const std::string& bytes) {
  std::string stream(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t stream_size = stream.size();
  if (!BrotliEncoderCompress(kBrotliQuality, kBrotliWindowBits, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const uint8_t*>(bytes.data()), &stream_size,
                             reinterpret_cast<uint8_t*>(stream.data()))) {
    throw std::runtime_error("Brotli compression failed");
  }
  stream.resize(stream_size);
  return stream;
}

// The CSP hash source: 'sha256-' + Base64 of the digest + '.
std::string sha256_source(std::string_view bytes) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  std::array<unsigned char, 4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1> base64{};
  const int length = EVP_EncodeBlock(base64.data(), digest.data(), digest.size());
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64.data()), length) + "'";
}

std::string lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// The bodies of the page's inline scripts: <script> elements without a src attribute.
std::vector<std::string> inline_scripts(const std::string& html) {
  std::vector<std::string> scripts;
  const std::string lowered = lower(html);
  std::size_t position = 0;
  while ((position = lowered.find("<script", position)) != std::string::npos) {
    const std::size_t tag_end = lowered.find('>', position);
    if (tag_end == std::string::npos) break;
    const std::string_view tag(lowered.data() + position, tag_end - position);
    const std::size_t body_start = tag_end + 1;
    const std::size_t body_end = lowered.find("</script", body_start);
    if (body_end == std::string::npos) break;
    const bool has_source = tag.find(" src=") != std::string_view::npos ||
                            tag.find("\tsrc=") != std::string_view::npos ||
                            tag.find("\nsrc=") != std::string_view::npos;
    if (!has_source) scripts.push_back(html.substr(body_start, body_end - body_start));
    position = body_end;
  }
  return scripts;
}

// A C++ string literal over any bytes: printable ASCII as itself, the rest as three-digit octal
// escapes (which, unlike hex escapes, never swallow the next character).
void write_literal(std::ostream& out, std::string_view bytes) {
  if (bytes.empty()) {
    out << "\"\"";
    return;
  }
  for (std::size_t start = 0; start < bytes.size(); start += kLiteralLineBytes) {
    out << "\n    \"";
    for (unsigned char c : bytes.substr(start, kLiteralLineBytes)) {
      if (c == '"' || c == '\\' || c == '?') {
        out << '\\' << c;
      } else if (c >= 0x20 && c < 0x7f) {
        out << c;
      } else {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\%03o", c);
        out << escape;
      }
    }
    out << '"';
  }
}

std::string cpp_literal(std::string_view text) {
  std::ostringstream out;
  write_literal(out, text);
  return out.str();
}

struct Asset {
  std::string key;
  std::string content_type;
  std::string stream;
  std::size_t file_size = 0;
  std::vector<std::string> inline_hashes;
};

int embed_assets(const fs::path& dist, const fs::path& output) {
  if (!fs::is_regular_file(dist / "index.html")) {
    throw std::runtime_error("no web UI build at " + dist.string() +
                             ": run 'npm run build' in web-ui/ (scripts/build.sh does) or point "
                             "VELLORA_WEB_UI_DIST at a build");
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dist))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  std::vector<Asset> assets;
  std::vector<std::string> script_hashes;
  for (const fs::path& file : files) {
    const std::string bytes = read_file(file);
    const std::string extension = lower(file.extension().string());
    Asset asset;
    asset.key = "/" + file.lexically_relative(dist).generic_string();
    const auto type = kContentTypes.find(extension);
    asset.content_type = type == kContentTypes.end() ? kDefaultContentType : type->second;
    asset.stream = brotli_compress(bytes);
    asset.file_size = bytes.size();
    if (extension == ".js") script_hashes.push_back(sha256_source(bytes));
    if (extension == ".html")
      for (const std::string& script : inline_scripts(bytes))
        asset.inline_hashes.push_back(sha256_source(script));
    assets.push_back(std::move(asset));
  }

  std::ofstream out(output, std::ios::binary);
  out << "// Generated by tools/embed-web-assets from the web UI's build output. Do not edit.\n"
         "#include \"config/embedded_asset_data.h\"\n\n"
         "namespace vellora::desktop {\nnamespace {\n\n";
  for (std::size_t i = 0; i < assets.size(); ++i) {
    out << "// " << assets[i].key << "\nconstexpr char kStream" << i << "[] =";
    write_literal(out, assets[i].stream);
    out << ";\n";
    out << "constexpr std::string_view kInlineHashes" << i << "[] = {";
    for (const std::string& hash : assets[i].inline_hashes) out << cpp_literal(hash) << ",";
    out << "\"\"};\n\n";
  }
  out << "constexpr std::string_view kScriptHashes[] = {";
  for (const std::string& hash : script_hashes) out << cpp_literal(hash) << ",";
  out << "\"\"};\n\nconstexpr EmbeddedAssetRecord kRecords[] = {\n";
  for (std::size_t i = 0; i < assets.size(); ++i) {
    out << "    {" << cpp_literal(assets[i].key) << ", " << cpp_literal(assets[i].content_type)
        << ", std::string_view(kStream" << i << ", sizeof kStream" << i << " - 1), "
        << assets[i].file_size << "u, std::span(kInlineHashes" << i << ", "
        << assets[i].inline_hashes.size() << ")},\n";
  }
  out << "};\n\n}  // namespace\n\n"
         "std::span<const EmbeddedAssetRecord> embedded_asset_records() { return kRecords; }\n\n"
         "std::span<const std::string_view> embedded_script_hashes() {\n"
         "  return std::span(kScriptHashes, "
      << script_hashes.size() << ");\n}\n\n}  // namespace vellora::desktop\n";
  if (!out) throw std::runtime_error("cannot write " + output.string());
  return 0;
}

int embed_bytes(const std::string& name, const fs::path& input, const fs::path& output) {
  const std::string bytes = read_file(input);
  std::ofstream out(output, std::ios::binary);
  out << "// Generated by tools/embed-web-assets from " << input.filename().string()
      << ". Do not edit.\n#include <cstddef>\n#include <string_view>\n\n"
         "namespace vellora::desktop {\n\nnamespace {\nconstexpr char kBytes[] =";
  write_literal(out, bytes);
  out << ";\n}  // namespace\n\nextern const std::string_view " << name
      << " = std::string_view(kBytes, sizeof kBytes - 1);\n\n}  // namespace vellora::desktop\n";
  if (!out) throw std::runtime_error("cannot write " + output.string());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "assets") return embed_assets(args[1], args[2]);
    if (args.size() == 4 && args[0] == "bytes") return embed_bytes(args[1], args[2], args[3]);
    std::cerr << "usage: embed_web_assets assets DIST_DIR OUTPUT.cpp\n"
                 "       embed_web_assets bytes NAME INPUT OUTPUT.cpp\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "embed_web_assets: " << error.what() << "\n";
    return 1;
  }
}
