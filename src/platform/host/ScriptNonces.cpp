#include "platform/host/ScriptNonces.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

namespace orvista::platform::host {

namespace {

char Lower(char C) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
}

bool IsTagNameEnd(char C) {
  return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '/' || C == '>';
}

// Whether Text at At holds Name (lower case, compared without letter case)
// followed by the end of a tag name.
bool NameAt(std::string_view Text, std::size_t At, std::string_view Name) {
  if (At + Name.size() >= Text.size()) return false;
  for (std::size_t I = 0; I < Name.size(); ++I)
    if (Lower(Text[At + I]) != Name[I]) return false;
  return IsTagNameEnd(Text[At + Name.size()]);
}

// The position just past the '>' that ends the tag whose name starts at At
// (attribute values in quotes may hold '>'), or npos when the text ends first.
std::size_t TagEnd(std::string_view Text, std::size_t At) {
  char Quote = 0;
  for (std::size_t I = At; I < Text.size(); ++I) {
    char C = Text[I];
    if (Quote != 0) {
      if (C == Quote) Quote = 0;
    } else if (C == '"' || C == '\'') {
      // A quote opens a value only after '=' (blanks between allowed).
      std::size_t J = I;
      while (J > At && (Text[J - 1] == ' ' || Text[J - 1] == '\t' || Text[J - 1] == '\n' ||
                        Text[J - 1] == '\r' || Text[J - 1] == '\f'))
        --J;
      if (J > At && Text[J - 1] == '=') Quote = C;
    } else if (C == '>') {
      return I + 1;
    }
  }
  return std::string_view::npos;
}

// The position of the "</name" that ends a raw-text element whose contents start
// at At, or npos when the text ends first.
std::size_t RawTextEnd(std::string_view Text, std::size_t At, std::string_view Name) {
  for (std::size_t I = Text.find("</", At); I != std::string_view::npos; I = Text.find("</", I + 1))
    if (NameAt(Text, I + 2, Name)) return I;
  return std::string_view::npos;
}

// The same for a script's contents, which follow the HTML parser's escape rules:
// after "<!--", a "<script" makes the next "</script" part of the text, until
// "-->" ends the escape.
std::size_t ScriptTextEnd(std::string_view Text, std::size_t At) {
  bool Escaped = false;
  bool DoubleEscaped = false;
  // Only a '<' can change the state, and a '-' while escaped ("-->").
  for (std::size_t I = Text.find('<', At); I != std::string_view::npos;
       I = Escaped ? Text.find_first_of("<-", I + 1) : Text.find('<', I + 1)) {
    if (Text.compare(I, 4, "<!--") == 0 && !Escaped) {
      Escaped = true;
      I += 3;
    } else if (Escaped && Text.compare(I, 3, "-->") == 0) {
      Escaped = DoubleEscaped = false;
      I += 2;
    } else if (Text[I] == '<' && I + 1 < Text.size() && Text[I + 1] == '/' &&
               NameAt(Text, I + 2, "script")) {
      if (!DoubleEscaped) return I;
      DoubleEscaped = false;
    } else if (Escaped && Text[I] == '<' && NameAt(Text, I + 1, "script")) {
      DoubleEscaped = true;
    }
  }
  return std::string_view::npos;
}

constexpr std::string_view kRawTextElements[] = {"style",  "textarea", "title",    "xmp",
                                                 "iframe", "noembed",  "noframes", "noscript"};

// Reads the markup construct that starts with the '<' at I, in text: returns the
// position just past it (npos when the markup ends inside it), and in Site where
// a nonce goes, for a script start tag (else npos).
std::size_t ConstructEnd(std::string_view Markup, std::size_t I, std::size_t& Site) {
  Site = std::string_view::npos;
  if (Markup.compare(I, 4, "<!--") == 0) {
    std::size_t Close = Markup.find("-->", I + 4);
    return Close == std::string_view::npos ? Close : Close + 3;
  }
  if (Markup[I + 1] == '!' || Markup[I + 1] == '?' || Markup[I + 1] == '/')
    return TagEnd(Markup, I + 2); // doctype, bogus comment or end tag
  if (!std::isalpha(static_cast<unsigned char>(Markup[I + 1])))
    return I + 1; // a '<' that starts no tag is text
  std::size_t End = TagEnd(Markup, I + 1);
  if (NameAt(Markup, I + 1, "script")) {
    Site = I + 1 + 6;
    // "<script/>" is no empty element in HTML: the contents follow all the same.
    return End == std::string_view::npos ? End : ScriptTextEnd(Markup, End);
  }
  if (End == std::string_view::npos) return End;
  for (std::string_view Raw : kRawTextElements)
    if (NameAt(Markup, I + 1, Raw)) return RawTextEnd(Markup, End, Raw);
  return End;
}

// Reads Markup's constructs from From, which stands in text, collecting the nonce
// sites. Returns where reading is to go on once more markup follows: past the
// last construct, in text (AInText), or at the '<' of a construct that the markup
// ends inside, or that the next byte would have to tell (not AInText). With
// AAtEnd no more follows: such a construct is read to the end of the markup as
// the parser would (a script start tag there still gets its nonce).
std::size_t ReadConstructs(std::string_view Markup, std::size_t From, bool AAtEnd,
                           std::vector<std::size_t>& Sites, bool& AInText) {
  std::size_t Pos = From;
  AInText = true;
  for (std::size_t I = Markup.find('<', Pos); I != std::string_view::npos;
       I = Markup.find('<', Pos)) {
    std::size_t Site = std::string_view::npos;
    std::size_t Next = I + 1 < Markup.size() ? ConstructEnd(Markup, I, Site) : I + 1;
    if (Next == std::string_view::npos || I + 1 >= Markup.size()) {
      if (AAtEnd && Site != std::string_view::npos) Sites.push_back(Site);
      AInText = false;
      return I;
    }
    if (Site != std::string_view::npos) Sites.push_back(Site);
    Pos = Next;
  }
  return Pos;
}

// The nonce sites of a raw text held by reference, found once while the text lives
// and kept for the calling thread: its next pages take them from here.
struct TTextSites {
  std::weak_ptr<const std::string> Owner;
  const std::string* Text = nullptr;
  std::vector<std::size_t> Sites;
  bool EndsInText = false; // read alone it ends in text: the sites hold wherever it stands in text
};

const TTextSites& SitesOf(const std::shared_ptr<const std::string>& AText) {
  constexpr std::size_t kKept = 8;
  thread_local std::vector<TTextSites> Kept;
  thread_local std::size_t Oldest = 0;
  // The same text: the same owner (alive, as AText holds it) and the same string.
  for (const TTextSites& Entry : Kept)
    if (Entry.Text == AText.get() && !Entry.Owner.owner_before(AText) &&
        !AText.owner_before(Entry.Owner))
      return Entry;
  TTextSites Found;
  Found.Owner = AText;
  Found.Text = AText.get();
  ReadConstructs(*AText, 0, false, Found.Sites, Found.EndsInText);
  if (Kept.size() < kKept) return Kept.emplace_back(std::move(Found));
  TTextSites& Slot = Kept[Oldest];
  Oldest = (Oldest + 1) % kKept;
  Slot = std::move(Found);
  return Slot;
}

constexpr std::string_view kNonceOpen = " nonce=\"";

} // namespace

TScriptNonceWriter::TScriptNonceWriter(std::string& AOut, std::string_view ANonce)
    : FOut(AOut), FNonce(ANonce), FResume(AOut.size()), FStart(AOut.size()) {}

void TScriptNonceWriter::WriteShared(const std::shared_ptr<const std::string>& AText) {
  bool InText = ReadWritten(false);
  const TTextSites& Known = SitesOf(AText);
  if (!InText || !Known.EndsInText) {
    FOut += *AText; // read with what follows
    return;
  }
  const std::string& Text = *AText;
  FOut.reserve(FOut.size() + Text.size() +
               Known.Sites.size() * (kNonceOpen.size() + FNonce.size() + 1));
  std::size_t Copied = 0;
  for (std::size_t Site : Known.Sites) {
    FOut.append(Text, Copied, Site - Copied);
    FOut.append(kNonceOpen).append(FNonce) += '"';
    Copied = Site;
  }
  FOut.append(Text, Copied);
  FResume = FOut.size();
}

void TScriptNonceWriter::Finish() {
  ReadWritten(true);
}

bool TScriptNonceWriter::ReadWritten(bool AAtEnd) {
  thread_local std::vector<std::size_t> Sites;
  Sites.clear();
  bool InText = false;
  // Read as the markup of this control alone, from where reading stopped.
  std::string_view Markup(FOut.data() + FStart, FOut.size() - FStart);
  FResume = FStart + ReadConstructs(Markup, FResume - FStart, AAtEnd, Sites, InText);
  if (Sites.empty()) return InText;
  // Each site moves by the nonces written before it: one pass from the end.
  const std::size_t Insert = kNonceOpen.size() + FNonce.size() + 1;
  std::size_t End = FOut.size();
  FOut.resize(End + Sites.size() * Insert);
  char* Data = FOut.data();
  for (std::size_t K = Sites.size(); K-- > 0;) {
    const std::size_t Site = FStart + Sites[K];
    const std::size_t Shift = (K + 1) * Insert;
    std::memmove(Data + Site + Shift, Data + Site, End - Site);
    char* At = Data + Site + Shift - Insert;
    std::memcpy(At, kNonceOpen.data(), kNonceOpen.size());
    std::memcpy(At + kNonceOpen.size(), FNonce.data(), FNonce.size());
    At[Insert - 1] = '"';
    End = Site;
  }
  FResume += Sites.size() * Insert;
  return InText;
}

void AppendWithScriptNonces(std::string& Out, std::string_view AMarkup, std::string_view ANonce) {
  TScriptNonceWriter Writer(Out, ANonce);
  Out.reserve(Out.size() + AMarkup.size() + 64);
  Out.append(AMarkup);
  Writer.Finish();
}

} // namespace orvista::platform::host
