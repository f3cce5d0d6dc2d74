// The default preamble of a complete LaTeX document that names no LaTeX input of its own: the
// leader (class and packages), the beginning (\begin{document} and the title block) and the
// footer (bibliography file and glossary). The texts are resources/latex/*.tex, built into
// the library, so that no installed path has to be found at run time.
#ifndef TOLV_WRITERS_LATEX_RESOURCES_H
#define TOLV_WRITERS_LATEX_RESOURCES_H

namespace tolv::latex {

// For LATEX_FORMAT (the report class), MEMOIR_FORMAT and BEAMER_FORMAT.
const char *default_leader(int format);
const char *default_begin(int format);
// What follows every leader: the image macros, which need the leader's graphicx.
const char *default_image_macros();
// What follows the image macros in a document that shows review marks: xcolor, ulem and the
// marks' macros (\tolvins, \tolvdel, \tolvmark, \tolvcomment, \tolvinlinecomment).
const char *default_review_macros();
const char *default_footer(int format);

} // namespace tolv::latex

#endif
