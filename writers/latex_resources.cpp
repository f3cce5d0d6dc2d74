// The default preamble texts by variant; the texts themselves are generated from
// resources/latex/ at build time (latex_resource_texts.cpp in the build tree).
#include "writers/latex_resources.h"

#include "tolv/compat.h"

namespace tolv::latex::resources {
extern const char report_leader[];
extern const char memoir_leader[];
extern const char beamer_leader[];
extern const char images[];
extern const char review[];
extern const char begin[];
extern const char beamer_begin[];
extern const char footer[];
extern const char beamer_footer[];
} // namespace tolv::latex::resources

namespace tolv::latex {

const char *default_leader(int format)
{
    switch (format) {
    case MEMOIR_FORMAT:
        return resources::memoir_leader;
    case BEAMER_FORMAT:
        return resources::beamer_leader;
    default:
        return resources::report_leader;
    }
}

const char *default_image_macros()
{
    return resources::images;
}

const char *default_review_macros()
{
    return resources::review;
}

const char *default_begin(int format)
{
    return format == BEAMER_FORMAT ? resources::beamer_begin : resources::begin;
}

const char *default_footer(int format)
{
    return format == BEAMER_FORMAT ? resources::beamer_footer : resources::footer;
}

} // namespace tolv::latex
