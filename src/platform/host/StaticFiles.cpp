/*
 * Answers GET and HEAD requests for static files, choosing between a 304, a gzip body and a plain
 * body. The URL path selects a source: one of two folders with a prefix of their own, the web
 * folder, or the embedded files when no web folder is set. ResolveStaticPath vets the path first,
 * then DiskEntry or the embedded table yields a TEntry with both forms and their validators.
 * Entries do not change once shared, so answers hold their bodies by shared pointer, and the disk
 * cache is the one state that needs a lock.
 */
#include "platform/host/StaticFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <system_error>

#include "platform/host/FormEncoding.h"
#include "platform/host/Gzip.h"
#include "platform/host/HttpDate.h"
#include "platform/host/WebAssets.h"

namespace orvista::platform::host {

namespace {
// Refusing a leading dot covers "." and ".." as well as hidden names, and refusing an empty
// segment rules out "//" and a trailing slash.
bool IsPlainSegment(std::string_view Segment) {
  if (Segment.empty() || Segment.front() == '.') return false;
  return std::all_of(Segment.begin(), Segment.end(), [](char C) {
    // The cast matters: isalnum is undefined for a negative char, which bytes above 127 can be.
    return std::isalnum(static_cast<unsigned char>(C)) || C == '.' || C == '_' || C == '-' ||
           C == '~';
  });
}

// Extensions are written in lower case with their dot, because ContentTypeFor lowers the file's
// extension before comparing.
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

// Smaller files are sent as they are: gzip's framing and the extra header would
// cost about what compression saves.
constexpr std::size_t StaticGzipMinimumBytes = 1024;

// Types whose files shrink under gzip; images and fonts are compressed already.
bool IsCompressible(std::string_view ContentType) {
  // Prefix tests let a type with a parameter through, such as "text/html; charset=utf-8".
  return ContentType.starts_with("text/") || ContentType.starts_with("application/javascript") ||
         ContentType.starts_with("application/json") || ContentType == "image/svg+xml";
}

// Builds the number from its lowest digit up, without leading zeros: 26 gives "a", then "1" in
// front, so "1a". The loop body runs at least once, so 0 gives "0" and not an empty string.
std::string Hex(uint64_t Value) {
  constexpr char Digits[] = "0123456789abcdef";
  std::string Out;
  do {
    Out.insert(Out.begin(), Digits[Value & 15]);
    Value >>= 4;
  } while (Value != 0);
  return Out;
}

// FNV-1a: a content fingerprint for the ETag of an embedded file.
uint64_t Fingerprint(std::string_view Data) {
  uint64_t Hash = 14695981039346656037ull;
  // Bytes are read as unsigned, since a negative char would be sign-extended and disturb the upper
  // bits of the hash. The multiplication wraps modulo 2^64, as intended for this hash.
  for (unsigned char C : Data) {
    Hash ^= C;
    Hash *= 1099511628211ull;
  }
  return Hash;
}

// W/"a" and "a" become equal, which is what weak comparison asks for.
std::string_view WithoutWeakPrefix(std::string_view Tag) {
  return Tag.starts_with("W/") ? Tag.substr(2) : Tag;
}

// Identifies one state of a file. Two default stamps compare equal, so a cached entry made without
// a ".gz" sibling stays valid for as long as there is none.
struct TFileStamp {
  bool Exists = false;
  int64_t Seconds = 0;
  int64_t Nanoseconds = 0;
  uint64_t Size = 0;
  bool operator==(const TFileStamp&) const = default;
};

TFileStamp StampOf(const std::filesystem::path& File) {
  struct stat Info {};
  // A directory or other non-regular file gets the same empty stamp as a missing one.
  if (::stat(File.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode)) return {};
  return {true, static_cast<int64_t>(Info.st_mtim.tv_sec),
          static_cast<int64_t>(Info.st_mtim.tv_nsec), static_cast<uint64_t>(Info.st_size)};
}

bool NotOlder(const TFileStamp& A, const TFileStamp& B) {
  // Equal times count as not older, so a sibling written in the same instant as its file is still
  // used.
  return A.Seconds > B.Seconds || (A.Seconds == B.Seconds && A.Nanoseconds >= B.Nanoseconds);
}
} // namespace

// ContentType can be a view because ContentTypeFor returns string literals, which outlive every
// entry.
struct TStaticFiles::TEntry {
  std::string_view ContentType;
  std::shared_ptr<const std::string> Identity;
  std::shared_ptr<const std::string> Gzip; // null: served as it is only
  std::string ETag;                        // quoted; the gzip form's tag adds "-gz"
  std::string GzipETag;
  int64_t Modified = 0;
  std::string LastModified;
  TFileStamp Stamp; // of a disk file, and of its ".gz" sibling when one was used
  TFileStamp GzStamp;
};

namespace {

using TEntry = TStaticFiles::TEntry;

// Fills the gzip form (AGzip when given, else compressed here when worth it) and
// the validators.
std::shared_ptr<TEntry> MakeEntry(std::string_view ContentType, std::string Content,
                                  std::optional<std::string> Gzip, std::string Tag,
                                  int64_t Modified) {
  auto Entry = std::make_shared<TEntry>();
  Entry->ContentType = ContentType;
  if (!Gzip && IsCompressible(ContentType) && Content.size() >= StaticGzipMinimumBytes) {
    std::string Compressed = GzipCompress(Content);
    // The compressed form is kept only when it is really smaller. A form handed in by the caller
    // skips this test.
    if (Compressed.size() < Content.size()) Gzip = std::move(Compressed);
  }
  if (Gzip) Entry->Gzip = std::make_shared<const std::string>(std::move(*Gzip));
  // Moves Content away, so it has to come after the compression and size check above.
  Entry->Identity = std::make_shared<const std::string>(std::move(Content));
  Entry->ETag = "\"" + Tag + "\"";
  Entry->GzipETag = "\"" + Tag + "-gz\"";
  Entry->Modified = Modified;
  Entry->LastModified = FormatHttpDate(Modified);
  return Entry;
}

// The compiled-in web files, each compressed once per process.
const std::map<std::string, std::shared_ptr<const TEntry>, std::less<>>& EmbeddedEntries() {
  // A function-local static is initialized once even when several threads arrive together. The map
  // is constant afterwards, so lookups take no lock.
  static const auto Entries = [] {
    std::map<std::string, std::shared_ptr<const TEntry>, std::less<>> Map;
    for (const TEmbeddedFile& File : EmbeddedWebFiles())
      Map.emplace(std::string(File.UrlPath),
                  MakeEntry(ContentTypeFor(std::string(File.UrlPath)), std::string(File.Content),
                            std::nullopt, Hex(Fingerprint(File.Content)),
                            File.ModifiedUnixSeconds));
    return Map;
  }();
  return Entries;
}

// If-None-Match: a list of entity tags or "*"; weak comparison (RFC 9110 13.1.2).
bool MatchesAnyTag(std::string_view Header, const TEntry& Entry) {
  // Takes one comma-separated piece per turn: from W/"a", "b" first W/"a", then "b" with its
  // leading space trimmed. Splitting at each comma suits the tags made here, which hold only hex
  // digits, ".", "-" and "gz" inside their quotes. An empty piece matches nothing.
  while (!Header.empty()) {
    std::size_t End = Header.find(',');
    std::string_view Tag = Header.substr(0, End);
    Header = End == std::string_view::npos ? std::string_view() : Header.substr(End + 1);
    while (!Tag.empty() && (Tag.front() == ' ' || Tag.front() == '\t'))
      Tag.remove_prefix(1);
    while (!Tag.empty() && (Tag.back() == ' ' || Tag.back() == '\t'))
      Tag.remove_suffix(1);
    Tag = WithoutWeakPrefix(Tag);
    // Either form's tag will do, since both stand for the same state of the file.
    if (Tag == "*" || Tag == Entry.ETag || Tag == Entry.GzipETag) return true;
  }
  return false;
}

bool IsNotModified(const TStaticRequest& Request, const TEntry& Entry) {
  // A validator list, when sent, decides alone (RFC 9110 13.1.3).
  if (!Request.IfNoneMatch.empty()) return MatchesAnyTag(Request.IfNoneMatch, Entry);
  if (Request.IfModifiedSince.empty()) return false;
  std::optional<int64_t> Since = ParseHttpDate(Request.IfModifiedSince);
  // An unreadable date counts as no condition, so the file is sent in full. With Modified 100, a
  // date of 100 gives a 304 and one of 99 the whole file.
  return Since && Entry.Modified <= *Since;
}

} // namespace

TStaticFiles::TStaticFiles(std::filesystem::path AWebDir, std::filesystem::path ALeafletDir,
                           std::filesystem::path AClustererDir)
    : FWebDir(std::move(AWebDir)), FLeafletDir(std::move(ALeafletDir)),
      FClustererDir(std::move(AClustererDir)) {
  if (FWebDir.empty()) EmbeddedEntries(); // compressed before the first request waits on it
}

TStaticFiles::~TStaticFiles() = default;

std::shared_ptr<const TEntry> TStaticFiles::DiskEntry(const std::filesystem::path& AFile) const {
  // The stamps are taken before the content is read. If the file changes in between, the entry
  // keeps the earlier stamp, and the next request sees a difference and reads again.
  TFileStamp Stamp = StampOf(AFile);
  if (!Stamp.Exists) return nullptr;
  std::filesystem::path GzFile = AFile;
  GzFile += ".gz";
  TFileStamp GzStamp = StampOf(GzFile);
  // A precompressed sibling older than the file is stale: it is ignored.
  if (GzStamp.Exists && !NotOlder(GzStamp, Stamp)) GzStamp = {};
  {
    // The lock covers only the map, not the reading and compressing below, so a slow file does not
    // hold up requests for others. Two requests may then load the same file at once; the later one
    // replaces the entry, and answers already given keep their bodies alive.
    std::lock_guard Lock(FDiskMutex);
    auto Found = FDiskEntries.find(AFile.native());
    if (Found != FDiskEntries.end() && Found->second->Stamp == Stamp &&
        Found->second->GzStamp == GzStamp)
      return Found->second;
  }
  std::optional<std::string> Content = ReadWholeFile(AFile);
  if (!Content) return nullptr;
  std::optional<std::string> Gzip = GzStamp.Exists ? ReadWholeFile(GzFile) : std::nullopt;
  // An unreadable sibling is recorded as absent. While it still exists, the next request finds a
  // different stamp and tries again.
  if (!Gzip) GzStamp = {};
  // Seconds 256, nanoseconds 0 and size 1024 give the tag 100.0-400.
  std::string Tag = Hex(static_cast<uint64_t>(Stamp.Seconds)) + "." +
                    Hex(static_cast<uint64_t>(Stamp.Nanoseconds)) + "-" + Hex(Stamp.Size);
  std::shared_ptr<TEntry> Entry = MakeEntry(ContentTypeFor(AFile), std::move(*Content),
                                            std::move(Gzip), std::move(Tag), Stamp.Seconds);
  Entry->Stamp = Stamp;
  Entry->GzStamp = GzStamp;
  std::lock_guard Lock(FDiskMutex);
  FDiskEntries[AFile.native()] = Entry;
  return Entry;
}

std::optional<TStaticAnswer> TStaticFiles::Find(const TStaticRequest& ARequest) const {
  constexpr std::string_view LeafletPrefix = "/leaflet/";
  std::shared_ptr<const TEntry> Entry;
  constexpr std::string_view ClustererPrefix = "/markerclusterer/";
  if (ARequest.Path.starts_with(LeafletPrefix)) {
    // Dropping one character less than the prefix keeps its final slash, which ResolveStaticPath
    // requires: "/leaflet/a.js" becomes "/a.js".
    auto File = ResolveStaticPath(FLeafletDir, ARequest.Path.substr(LeafletPrefix.size() - 1));
    if (File) Entry = DiskEntry(*File);
  } else if (ARequest.Path.starts_with(ClustererPrefix)) {
    std::optional<std::filesystem::path> File;
    // With an empty root the result would be a path relative to the working directory, so nothing
    // is resolved when no folder is set.
    if (!FClustererDir.empty())
      File = ResolveStaticPath(FClustererDir, ARequest.Path.substr(ClustererPrefix.size() - 1));
    if (File) Entry = DiskEntry(*File);
  } else if (FWebDir.empty()) {
    // Resolving against "/" applies the same path rules and yields the decoded URL path, such as
    // "/host.js", which is the key of the embedded table.
    auto Plain = ResolveStaticPath("/", ARequest.Path);
    if (Plain) {
      const auto& Entries = EmbeddedEntries();
      auto Found = Entries.find(Plain->generic_string());
      if (Found != Entries.end()) Entry = Found->second;
    }
  } else {
    auto File = ResolveStaticPath(FWebDir, ARequest.Path);
    if (File) Entry = DiskEntry(*File);
  }
  if (!Entry) return std::nullopt;

  TStaticAnswer Answer;
  Answer.ContentType = Entry->ContentType;
  Answer.Gzipped = Entry->Gzip && AcceptsGzip(ARequest.AcceptEncoding);
  Answer.VaryAcceptEncoding = Entry->Gzip != nullptr;
  Answer.ETag = Answer.Gzipped ? Entry->GzipETag : Entry->ETag;
  Answer.LastModified = Entry->LastModified;
  Answer.NotModified = IsNotModified(ARequest, *Entry);
  // The body stays null for a 304, while the validators above are filled in either way.
  if (!Answer.NotModified) Answer.Body = Answer.Gzipped ? Entry->Gzip : Entry->Identity;
  return Answer;
}

std::optional<std::filesystem::path> ResolveStaticPath(const std::filesystem::path& ARoot,
                                                       std::string_view AUrlPath) {
  std::string Decoded;
  // Decoding comes before the checks, so an encoded dot or slash is judged like a plain one.
  if (!PercentDecode(AUrlPath, Decoded, false)) return std::nullopt;
  std::filesystem::path Result = ARoot;
  std::string_view Rest = Decoded;
  if (Rest.empty() || Rest.front() != '/') return std::nullopt;
  Rest.remove_prefix(1);
  while (true) {
    std::size_t Slash = Rest.find('/');
    std::string_view Segment = Rest.substr(0, Slash);
    if (!IsPlainSegment(Segment)) return std::nullopt;
    // A segment holds no slash here, so it is appended; an absolute path given to this operator
    // would replace the root.
    Result /= std::string(Segment);
    if (Slash == std::string_view::npos) break;
    // For "/css/a.css" the first turn takes "css" and leaves "a.css", which the next turn takes as
    // the last segment. "/css/" leaves an empty segment and is refused.
    Rest.remove_prefix(Slash + 1);
  }
  return Result;
}

std::string_view ContentTypeFor(const std::filesystem::path& AFile) {
  const std::filesystem::path& Name = AFile.filename();
  if (Name == "js" && AFile.parent_path().filename() == "api") return "application/javascript";
  // Only the last extension counts: "host.js.map" gives ".map".
  std::string Extension = AFile.extension().string();
  std::transform(Extension.begin(), Extension.end(), Extension.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  for (const auto& Entry : ContentTypes)
    if (Entry.Extension == Extension) return Entry.ContentType;
  return "application/octet-stream";
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& AFile) {
  std::error_code Error;
  // The error_code overload reports failure as false instead of throwing.
  if (!std::filesystem::is_regular_file(AFile, Error)) return std::nullopt;
  std::ifstream In(AFile, std::ios::binary);
  if (!In) return std::nullopt;
  std::string Content;
  In.seekg(0, std::ios::end);
  Content.resize(static_cast<std::size_t>(In.tellg()));
  In.seekg(0, std::ios::beg);
  In.read(Content.data(), static_cast<std::streamsize>(Content.size()));
  // A file that shrank after its size was taken gives a short read, which fails here instead of
  // returning padded content. An empty file passes and gives an empty string.
  if (!In) return std::nullopt;
  return Content;
}

} // namespace orvista::platform::host
