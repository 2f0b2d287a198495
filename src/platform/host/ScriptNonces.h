// Gives every script element of a control's markup the page's nonce.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace orvista::platform::host {

// Appends AMarkup with ` nonce="ANonce"` written right after the name of each
// <script> start tag, so that it is the element's first attribute (a nonce the
// control wrote itself comes later and is ignored). The markup is read the way an
// HTML parser reads it: text inside script, style, textarea, title and the other
// raw-text elements, inside comments and inside attribute values is never taken
// for a tag, so script texts and attribute values reach the page unchanged.
void AppendWithScriptNonces(std::string& Out, std::string_view AMarkup, std::string_view ANonce);

// Writes the same into Out while a control's markup is rendered into it: the
// markup written since the writer was made is read for its script start tags as
// it grows. A raw text that its maker shares between pages (AddRawText of a
// shared_ptr) is read once, while it lives, for each thread, and written with its
// nonces from what was found there, wherever the markup before it ends in text
// and it ends in text itself.
class TScriptNonceWriter {
public:
  TScriptNonceWriter(std::string& AOut, std::string_view ANonce);
  // Appends a shared raw text, with its nonces.
  void WriteShared(const std::shared_ptr<const std::string>& AText);
  // Gives the nonce to the script start tags written since the last call: call it
  // once the markup is whole.
  void Finish();

private:
  // Reads what was written since the last reading; true when it ends in text.
  bool ReadWritten(bool AAtEnd);

  std::string& FOut;
  std::string_view FNonce;
  std::size_t FResume; // where reading goes on, in FOut
  std::size_t FStart;  // where the control's markup starts in FOut
};

} // namespace orvista::platform::host
