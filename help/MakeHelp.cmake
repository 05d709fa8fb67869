# Writes the help's pages and its Qt Help project files from topics.txt:
#   cmake -DTOPICS=<topics.txt> -DOUT=<folder> -P MakeHelp.cmake
# One page "kontext-<n>.html" per context, the contents page "index.html"
# listing them by title (the table of contents in the same order), "mervalo.qhp" (table of contents and one keyword
# per page whose id is "kontext-<n>") and "mervalo.qhcp" for the collection.
cmake_minimum_required(VERSION 3.25)

function(escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(head "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<style>\nbody { font-family: sans-serif; }\nh1 { font-size: x-large; color: #1a4d80; }\np.zurueck { margin-top: 24px; }\n</style>\n")
file(MAKE_DIRECTORY "${OUT}")
file(STRINGS "${TOPICS}" lines ENCODING UTF-8)
set(entries "")
set(toc "")
set(keywords "")
set(files "      <file>index.html</file>\n")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([0-9]+)\\|([^|]+)\\|(.+)$")
    message(FATAL_ERROR "topics.txt: not context|title|text: ${line}")
  endif()
  set(context "${CMAKE_MATCH_1}")
  escape("${CMAKE_MATCH_2}" title)
  escape("${CMAKE_MATCH_3}" text)
  string(REPLACE " // " "</p>\n<p>" text "${text}")
  set(page "kontext-${context}.html")
  file(WRITE "${OUT}/${page}.tmp"
    "${head}<title>${title}</title>\n</head>\n<body>\n<h1>${title}</h1>\n<p>${text}</p>\n"
    "<p class=\"zurueck\"><a href=\"index.html\">Inhalt der Hilfe</a></p>\n</body>\n</html>\n")
  file(COPY_FILE "${OUT}/${page}.tmp" "${OUT}/${page}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUT}/${page}.tmp")
  list(APPEND entries "${title}|${page}")
  string(APPEND keywords "      <keyword name=\"${title}\" id=\"kontext-${context}\" ref=\"${page}\"/>\n")
  string(APPEND files "      <file>${page}</file>\n")
endforeach()

list(SORT entries CASE INSENSITIVE)
set(list "")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^([^|]*)\\|(.*)$" _ "${entry}")
  string(APPEND list "<li><a href=\"${CMAKE_MATCH_2}\">${CMAKE_MATCH_1}</a></li>\n")
  string(APPEND toc "        <section title=\"${CMAKE_MATCH_1}\" ref=\"${CMAKE_MATCH_2}\"/>\n")
endforeach()

file(WRITE "${OUT}/index.html"
  "${head}<title>Inhalt der Hilfe</title>\n</head>\n<body>\n<h1>Mervalo: Inhalt der Hilfe</h1>\n"
  "<p>Diese Hilfe erklärt die Fenster und Dialoge des Programms. In jedem Dialog öffnet die Taste F1 "
  "oder die Schaltfläche „Hilfe“ das Thema der gerade sichtbaren Seite.</p>\n<ul>\n${list}</ul>\n</body>\n</html>\n")
file(WRITE "${OUT}/mervalo.qhp"
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QtHelpProject version=\"1.0\">\n"
  "  <namespace>mervalo.hilfe</namespace>\n  <virtualFolder>hilfe</virtualFolder>\n  <filterSection>\n"
  "    <toc>\n      <section title=\"Inhalt der Hilfe\" ref=\"index.html\">\n${toc}      </section>\n    </toc>\n"
  "    <keywords>\n${keywords}    </keywords>\n    <files>\n${files}    </files>\n  </filterSection>\n</QtHelpProject>\n")
file(WRITE "${OUT}/mervalo.qhcp"
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QHelpCollectionProject version=\"1.0\">\n  <docFiles>\n"
  "    <generate>\n      <file>\n        <input>mervalo.qhp</input>\n        <output>mervalo.qch</output>\n"
  "      </file>\n    </generate>\n    <register>\n      <file>mervalo.qch</file>\n    </register>\n"
  "  </docFiles>\n</QHelpCollectionProject>\n")
