#include "cli/doc/lsp/lsp_features.h"

namespace tolv::cli::lsp {

// One row per request served from the document services; none yet.
std::span<const FeatureMethod> featureMethods() { return {}; }

}  // namespace tolv::cli::lsp
