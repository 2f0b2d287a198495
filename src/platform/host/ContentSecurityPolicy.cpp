/*
 * Builds one header value from a fixed script policy and a text of additional directives. The
 * additions are split into views over the caller's text and checked against the refusal rules, and
 * then the fixed parts are joined with what passed. One refusal discards all the additions, so the
 * result carries either the whole extra text or none of it. Errors travel as strings, where an
 * empty one means success.
 */
#include "platform/host/ContentSecurityPolicy.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/text/AsciiText.h"

namespace orvista::platform::host {

namespace {

// Both members view the text given as AExtra, so a directive must not outlive it.
struct TDirective {
  std::string_view Name;
  std::vector<std::string_view> Sources;
};

// The directives an application may add or extend. Others stay out: object-src is
// 'none' for good, and script-src-elem / script-src-attr would replace script-src.
constexpr std::string_view kAllowedDirectives[] = {
    "base-uri",   "child-src",    "connect-src",     "default-src",
    "font-src",   "form-action",  "frame-ancestors", "frame-src",
    "img-src",    "manifest-src", "media-src",       "report-to",
    "report-uri", "script-src",   "style-src",       "upgrade-insecure-requests",
    "worker-src"};

bool IsBlank(char C) {
  return C == ' ' || C == '\t';
}

std::string_view TrimBlanks(std::string_view Text) {
  while (!Text.empty() && IsBlank(Text.front()))
    Text.remove_prefix(1);
  while (!Text.empty() && IsBlank(Text.back()))
    Text.remove_suffix(1);
  return Text;
}

std::string Said(std::string_view A, std::string_view B, std::string_view C = {}) {
  std::string Text;
  Text.append(A).append(B).append(C);
  return Text;
}

// Why a source may not be added to the directive, or "" when it may.
std::string SourceRefusal(std::string_view Directive, std::string_view Source) {
  // Blanks and ';' cannot arrive here, since ParseExtra splits on them. A comma must stay out
  // because it separates whole policies in a header. Bytes from 0x80 up fail one of the two range
  // tests whether char is signed or not.
  for (char C : Source)
    if (C < 0x21 || C > 0x7e || C == ',' || C == '"')
      return Said("a source holds a character that no source expression has: ", Source);
  // Inline styles are no script: style-src may allow them (the map's page has some).
  bool InlineStyle = Directive == "style-src" && (StartsWithNoCase(Source, "'unsafe-inline'") ||
                                                  StartsWithNoCase(Source, "'unsafe-hashes'"));
  // Prefixes are compared without regard to case, so 'NONCE-abc' is caught too. The style-src
  // exception covers just its two keywords: 'unsafe-eval' is refused there as well.
  if (!InlineStyle &&
      (StartsWithNoCase(Source, "'unsafe-") || StartsWithNoCase(Source, "'wasm-unsafe-") ||
       StartsWithNoCase(Source, "'nonce-") || StartsWithNoCase(Source, "'strict-dynamic'")))
    return Said(Source, " would weaken the script rules");
  bool ScriptLike = Directive == "script-src" || Directive == "base-uri";
  if (ScriptLike &&
      (Source == "*" || StartsWithNoCase(Source, "data:") || StartsWithNoCase(Source, "blob:") ||
       StartsWithNoCase(Source, "filesystem:") || Source == "http:" || Source == "https:"))
    return Said(Source, " is too wide for ", Directive);
  return {};
}

// The extra directives, or an error text.
std::string ParseExtra(std::string_view Extra, std::vector<TDirective>& Directives) {
  while (!Extra.empty()) {
    std::size_t End = Extra.find(';');
    std::string_view Item = TrimBlanks(Extra.substr(0, End));
    Extra = End == std::string_view::npos ? std::string_view() : Extra.substr(End + 1);
    // A trailing ';' or a doubled one leaves an empty item, which is no error.
    if (Item.empty()) continue;
    TDirective Directive;
    while (!Item.empty()) {
      std::size_t Blank = 0;
      while (Blank < Item.size() && !IsBlank(Item[Blank]))
        ++Blank;
      std::string_view Token = Item.substr(0, Blank);
      Item = TrimBlanks(Item.substr(Blank));
      // The first token is the name. Item is not empty on entry, so Name is set once the loop
      // ends.
      if (Directive.Name.empty())
        Directive.Name = Token;
      else
        Directive.Sources.push_back(Token);
    }
    // The comparison is exact: "Img-Src" is refused, which also lets the later lookups by name
    // compare exactly.
    if (std::find(std::begin(kAllowedDirectives), std::end(kAllowedDirectives), Directive.Name) ==
        std::end(kAllowedDirectives))
      return Said("this directive cannot be added: ", Directive.Name);
    // Browsers ignore a repeated directive, so accepting one would silently drop its sources.
    for (const TDirective& Earlier : Directives)
      if (Earlier.Name == Directive.Name)
        return Said("this directive is given twice: ", Directive.Name);
    for (std::string_view Source : Directive.Sources)
      if (std::string Refusal = SourceRefusal(Directive.Name, Source); !Refusal.empty())
        return Refusal;
    Directives.push_back(std::move(Directive));
  }
  return {};
}

void AppendSources(std::string& Out, const TDirective* Directive) {
  if (Directive == nullptr) return;
  for (std::string_view Source : Directive->Sources)
    Out.append(" ").append(Source);
}

} // namespace

std::string ContentSecurityPolicy(std::string_view ANonce, std::string_view AExtra,
                                  std::string* AError) {
  std::vector<TDirective> Extra;
  if (std::string Error = ParseExtra(AExtra, Extra); !Error.empty()) {
    // ParseExtra may have stored directives ahead of the one it refused; they must go as well.
    Extra.clear();
    if (AError != nullptr) *AError = std::move(Error);
  }
  // The pointer refers into Extra, which must not change from here on.
  auto Find = [&Extra](std::string_view Name) -> const TDirective* {
    for (const TDirective& Directive : Extra)
      if (Directive.Name == Name) return &Directive;
    return nullptr;
  };
  // The nonce is written without escaping, so it must hold no quote, blank or semicolon.
  std::string Policy = "script-src 'nonce-";
  Policy.append(ANonce).append("' 'strict-dynamic'");
  AppendSources(Policy, Find("script-src"));
  Policy += "; object-src 'none'; base-uri 'self'";
  AppendSources(Policy, Find("base-uri"));
  for (const TDirective& Directive : Extra) {
    // These two were merged into the fixed part above; a second copy would be ignored by the
    // browser.
    if (Directive.Name == "script-src" || Directive.Name == "base-uri") continue;
    Policy.append("; ").append(Directive.Name);
    AppendSources(Policy, &Directive);
  }
  return Policy;
}

} // namespace orvista::platform::host
