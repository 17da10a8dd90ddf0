# fflate's UMD build inside a function that gives it a CommonJS module of its own, so that
# it neither sets a global nor replaces the exports of the module it is put into.
file(READ ${INPUT} umd)
file(WRITE ${OUTPUT} "var listoramaFflate = (function(module, exports, define) {\n${umd}\n"
  "return module.exports;\n})({exports: {}}, {}, undefined);\n")
