# index.html with page.css and page.js put in place of its two markers, so that the page is
# one file beside the engine's module.
file(READ ${SOURCE}/index.html page)
file(READ ${SOURCE}/page.css css)
file(READ ${SOURCE}/page.js js)
string(REPLACE "/*PAGE_CSS*/" "${css}" page "${page}")
string(REPLACE "/*PAGE_JS*/" "${js}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
