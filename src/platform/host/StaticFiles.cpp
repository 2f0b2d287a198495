#include "platform/host/StaticFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "platform/host/FormEncoding.h"

namespace orvista::platform::host {

namespace {
bool IsPlainSegment(std::string_view Segment) {
  if (Segment.empty() || Segment.front() == '.') return false;
  return std::all_of(Segment.begin(), Segment.end(), [](char C) {
    return std::isalnum(static_cast<unsigned char>(C)) || C == '.' || C == '_' || C == '-' ||
           C == '~';
  });
}

struct TTypeByExtension {
  std::string_view Extension;
  std::string_view ContentType;
};
constexpr TTypeByExtension ContentTypes[] = {
    {".js", "application/javascript"},
    {".mjs", "application/javascript"},
    {".css", "text/css"},
    {".html", "text/html; charset=utf-8"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".png", "image/png"},
    {".gif", "image/gif"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".txt", "text/plain; charset=utf-8"},
    {".woff2", "font/woff2"},
};
} // namespace

std::optional<std::filesystem::path> ResolveStaticPath(const std::filesystem::path& ARoot,
                                                       std::string_view AUrlPath) {
  std::string Decoded;
  if (!PercentDecode(AUrlPath, Decoded, false)) return std::nullopt;
  std::filesystem::path Result = ARoot;
  std::string_view Rest = Decoded;
  if (Rest.empty() || Rest.front() != '/') return std::nullopt;
  Rest.remove_prefix(1);
  while (true) {
    std::size_t Slash = Rest.find('/');
    std::string_view Segment = Rest.substr(0, Slash);
    if (!IsPlainSegment(Segment)) return std::nullopt;
    Result /= std::string(Segment);
    if (Slash == std::string_view::npos) break;
    Rest.remove_prefix(Slash + 1);
  }
  return Result;
}

std::string_view ContentTypeFor(const std::filesystem::path& AFile) {
  const std::filesystem::path& Name = AFile.filename();
  if (Name == "js" && AFile.parent_path().filename() == "api") return "application/javascript";
  std::string Extension = AFile.extension().string();
  std::transform(Extension.begin(), Extension.end(), Extension.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  for (const auto& Entry : ContentTypes)
    if (Entry.Extension == Extension) return Entry.ContentType;
  return "application/octet-stream";
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& AFile) {
  std::error_code Error;
  if (!std::filesystem::is_regular_file(AFile, Error)) return std::nullopt;
  std::ifstream In(AFile, std::ios::binary);
  if (!In) return std::nullopt;
  std::string Content;
  In.seekg(0, std::ios::end);
  Content.resize(static_cast<std::size_t>(In.tellg()));
  In.seekg(0, std::ios::beg);
  In.read(Content.data(), static_cast<std::streamsize>(Content.size()));
  if (!In) return std::nullopt;
  return Content;
}

} // namespace orvista::platform::host
