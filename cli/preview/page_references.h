// page_references.h — the local files a preview page refers to, the only files of the
// document's folder a preview server hands out.
//
// localReferences(page) reads the page with libxml2's HTML parser (as forgiving as a browser)
// and answers, in order of appearance and without repeats, every relative reference of an
// element's src, href, xlink:href, poster or data attribute and of each candidate of a srcset:
// the path part only (query and fragment dropped), percent-decoded. References with a scheme
// (http:, data:, file:, mailto:, ...), a host ("//host/...") or an absolute path, and bare
// fragments, name nothing in the folder and are left out; so is a page too large for the
// parser. The caller resolves what is left inside the folder (served_path.h).
// The caller takes turns with every other user of libxml2 in the process.
#ifndef TOLV_CLI_PREVIEW_PAGE_REFERENCES_H
#define TOLV_CLI_PREVIEW_PAGE_REFERENCES_H

#include <string>
#include <string_view>
#include <vector>

namespace tolv::preview {

std::vector<std::string> localReferences(std::string_view page);

} // namespace tolv::preview

#endif
