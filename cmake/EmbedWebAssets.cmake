# Writes the web files (FILES, below DIR or, for those made by the build, below
# GENERATED_DIR) into one C++ file as byte strings, each
# with its URL path ("/host.js", "/maps/api/js") and its modification time, so the
# host serves them without reading the disk. Every byte is written as a \x escape,
# so any content, line ending or encoding comes out exactly as it went in.
string(REPLACE "|" ";" FILES "${FILES}")
list(SORT FILES)
set(BODY "")
set(TABLE "")
set(INDEX 0)
foreach(FILE_PATH ${FILES})
  if(GENERATED_DIR AND FILE_PATH MATCHES "^${GENERATED_DIR}/")
    file(RELATIVE_PATH URL_PATH ${GENERATED_DIR} ${FILE_PATH})
  else()
    file(RELATIVE_PATH URL_PATH ${DIR} ${FILE_PATH})
  endif()
  file(READ ${FILE_PATH} HEX HEX)
  file(SIZE ${FILE_PATH} SIZE)
  file(TIMESTAMP ${FILE_PATH} MODIFIED "%s" UTC)
  string(REGEX REPLACE "(................................................................)" "\\1\n" HEX "${HEX}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" ESCAPED "${HEX}")
  string(REPLACE "\n" "\"\n\"" ESCAPED "${ESCAPED}")
  string(APPEND BODY "// ${URL_PATH}\nconst char kFile${INDEX}[] =\n\"${ESCAPED}\";\n")
  string(APPEND TABLE "    {\"/${URL_PATH}\", {kFile${INDEX}, ${SIZE}}, ${MODIFIED}},\n")
  math(EXPR INDEX "${INDEX} + 1")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from web/; edit those files instead.
#include <span>

#include \"platform/host/WebAssets.h\"

namespace orvista::platform::host {
namespace {
${BODY}
const TEmbeddedFile kFiles[] = {
${TABLE}};
} // namespace

std::span<const TEmbeddedFile> EmbeddedWebFiles() {
  return kFiles;
}
} // namespace orvista::platform::host
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
