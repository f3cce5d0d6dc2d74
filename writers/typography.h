/*
 * typography.h — the marks that smart typography prints, shared by the writers that localise
 * them (HTML, LaTeX, ODF), and the quote language that picks the quotes.
 */
#ifndef TOLV_WRITERS_TYPOGRAPHY_H
#define TOLV_WRITERS_TYPOGRAPHY_H

#include "library/gstring.h"
#include "library/records.h"
#include "tolv/compat.h"

namespace tolv::writers {

// The first four are the quotes, in the order of each language's row in a writer's table of
// quotes; the rest print the same in every language.
enum class Typography {
    opening_single_quote,
    closing_single_quote,
    opening_double_quote,
    closing_double_quote,
    en_dash,
    em_dash,
    ellipsis,
    apostrophe,
};

// Languages of scratch_pad.language (enum tolv_quote_language), the rows of a table of quotes.
inline constexpr int quote_language_count = 6;

// The column of a quote in a table of quotes, and whether a mark is a quote.
inline int quote_column(Typography kind)
{
    return static_cast<int>(kind);
}
inline bool is_quote(Typography kind)
{
    return kind <= Typography::closing_double_quote;
}
// The row for the scratch pad's language: English for a language out of range or no scratch
// pad.
inline int quote_language(const scratch_pad *scratch)
{
    return scratch != nullptr && scratch->language >= 0 && scratch->language < quote_language_count
               ? scratch->language
               : ENGLISH;
}

} // namespace tolv::writers

// Each writer's way of printing a mark in the scratch pad's language.
void print_html_localized_typography(GString *out, tolv::writers::Typography kind,
                                     scratch_pad *scratch);
void print_latex_localized_typography(GString *out, tolv::writers::Typography kind,
                                      scratch_pad *scratch);

#endif
