# Joins the template section files (in name order) into one C++ string constant.
# Line breaks stay line feeds here (a compiler may read a lone carriage return in a
# raw string as a line end); the map turns them into carriage returns when it
# first splits the template.
file(GLOB SECTIONS ${DIR}/*.txt)
list(SORT SECTIONS)
set(TEXT "")
foreach(SECTION ${SECTIONS})
  file(READ ${SECTION} PART)
  string(APPEND TEXT "${PART}")
endforeach()
string(REPLACE "\r\n" "\n" TEXT "${TEXT}")
file(WRITE ${OUT}.tmp "// Generated from src/map/template; edit those files instead.\n#include <string_view>\nnamespace orvista::detail {\nextern const std::string_view kPageTemplate;\nconst std::string_view kPageTemplate = R\"orvista_template(${TEXT})orvista_template\";\n}\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
