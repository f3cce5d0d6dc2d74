// generator_bundle.cpp — Info.plist reading, dlopen, factory and interface calls.
#include "pluginmodel/generator_bundle.h"

#include <dlfcn.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "pluginmodel/bundle.h"
#include "xslt/xslt_handler.h"

namespace tolv::pluginmodel {

namespace {

namespace cf = tolv::pluginmodel::cf;

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool isElement(const xmlNode *node, const char *name)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// xmlNodeGetContent allocates a copy that has to be freed here, so the text goes into a
// std::string first. A null result reads as empty text.
std::string textOf(const xmlNode *node)
{
    xmlChar *content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char *>(content) : "";
    xmlFree(content);
    return text;
}

const xmlNode *nextElement(const xmlNode *node)
{
    for (node = node ? node->next : nullptr; node != nullptr; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) return node;
    }
    return nullptr;
}

const xmlNode *firstElement(const xmlNode *parent)
{
    for (const xmlNode *node = parent ? parent->children : nullptr; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) return node;
    }
    return nullptr;
}

// The <key>/value pairs of a plist <dict>.
std::vector<std::pair<std::string, const xmlNode *>> dictEntries(const xmlNode *dict)
{
    std::vector<std::pair<std::string, const xmlNode *>> entries;
    for (const xmlNode *node = firstElement(dict); node != nullptr; node = nextElement(node)) {
        if (!isElement(node, "key")) continue;
        const xmlNode *value = nextElement(node);
        if (value == nullptr) break;
        entries.emplace_back(textOf(node), value);
        // Resuming from the value keeps the loop from looking at it again. For the children key A,
        // string x, key B, dict, the entries are A with the string and B with the dict.
        node = value;
    }
    return entries;
}

// The first entry wins when a key is repeated, and a null dict gives null, so a failed lookup can
// be passed straight on. The returned node belongs to the document and is valid only until
// xmlFreeDoc.
const xmlNode *dictValue(const xmlNode *dict, const std::string &key, bool ignoreCase = false)
{
    for (auto &[name, value] : dictEntries(dict)) {
        if (ignoreCase ? upper(name) == upper(key) : name == key) return value;
    }
    return nullptr;
}

HRESULT queryInterface(void *instance, CFUUIDRef interfaceID, void **result)
{
    // The first thing an instance holds is the pointer to its function table, hence the cast to a
    // pointer to a pointer. The instance itself goes along as the this argument.
    auto *table = *static_cast<QLGeneratorInterfaceStruct **>(instance);
    return table->QueryInterface(instance, CFUUIDGetUUIDBytes(interfaceID), result);
}

void releaseInstance(void *instance)
{
    auto *table = *static_cast<QLGeneratorInterfaceStruct **>(instance);
    table->Release(instance);
}

} // namespace

std::optional<BundleInfo> readBundleInfo(const std::string &infoPlistPath, std::string &error)
{
    // libxml2 is shared with the XSLT handler, whose transformations reset its global state.
    std::lock_guard<std::mutex> lock(XSLTHandler::libraryMutex());
    xmlDoc *document = xmlReadFile(infoPlistPath.c_str(), nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == nullptr) {
        error = "cannot read the bundle's property list " + infoPlistPath;
        return std::nullopt;
    }
    // The branches below set info or error and fall through instead of returning, so that the
    // document is freed and the parser state released in either case.
    std::optional<BundleInfo> info;
    const xmlNode *root = xmlDocGetRootElement(document);
    const xmlNode *top = isElement(root, "plist") ? firstElement(root) : nullptr;
    if (!isElement(top, "dict")) {
        error = "the property list " + infoPlistPath + " holds no dictionary";
    } else {
        const xmlNode *executable = dictValue(top, "CFBundleExecutable");
        const xmlNode *types = dictValue(top, "CFPlugInTypes");
        const xmlNode *factories = dictValue(top, "CFPlugInFactories");
        const xmlNode *generatorFactories =
            types ? dictValue(types, cf::uuidValue(kQLGeneratorTypeID).toString(), true) : nullptr;
        if (!isElement(executable, "string") || textOf(executable).empty()) {
            error = "the property list names no CFBundleExecutable";
        } else if (!isElement(generatorFactories, "array") || !isElement(factories, "dict")) {
            error = "the bundle registers no factory for the preview generator type";
        } else {
            // The first factory ID with a usable function wins. Given IDs A and B, where only B
            // has a non-empty string in CFPlugInFactories, A is skipped and the result carries B's
            // function and B's ID in upper case.
            for (const xmlNode *id = firstElement(generatorFactories); id; id = nextElement(id)) {
                const xmlNode *function = dictValue(factories, textOf(id), true);
                if (isElement(function, "string") && !textOf(function).empty()) {
                    info = BundleInfo{textOf(executable), textOf(function), upper(textOf(id))};
                    break;
                }
            }
            if (!info) error = "the bundle's generator factory names no function";
        }
    }
    xmlFreeDoc(document);
    // Released as after every transformation: libxml2 takes the thread that sets its state up
    // for its main thread and gives every other thread a state of its own, which a later
    // release strands; left set up here, the first thread to convert would leak one.
    xmlCleanupParser();
    return info;
}

std::unique_ptr<GeneratorBundle> GeneratorBundle::load(const std::string &bundlePath,
                                                       std::string &error)
{
    std::error_code fileError;
    if (!std::filesystem::is_directory(bundlePath, fileError)) {
        error = "no preview bundle at " + bundlePath;
        return nullptr;
    }
    const auto bundle = Bundle::withPath(bundlePath);
    auto info = readBundleInfo(bundle.infoPlistPath(), error);
    if (!info) return nullptr;
    // The executable is a file name inside MacOS/, never a path elsewhere.
    if (info->executable.find('/') != std::string::npos) {
        error = "the bundle's executable name " + info->executable + " is not a file name";
        return nullptr;
    }

    // Owned before anything is opened, so each later failure return runs the destructor, which
    // closes the library. Plain new is needed because make_unique cannot reach the private
    // constructor.
    std::unique_ptr<GeneratorBundle> loaded(new GeneratorBundle());
    loaded->info_ = *info;
    const std::string libraryPath = bundle.executablePath() + "/" + info->executable;
    // RTLD_NOW makes an unresolved function fail here, with a reason to report, rather than in the
    // middle of a preview. RTLD_LOCAL keeps the plug-in's symbols out of the lookup for libraries
    // loaded later.
    loaded->library_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (loaded->library_ == nullptr) {
        const char *reason = dlerror();
        error = "cannot load the plug-in library " + libraryPath + ": " +
                (reason ? reason : "unknown reason");
        return nullptr;
    }
    dlerror();
    void *symbol = dlsym(loaded->library_, info->factoryFunction.c_str());
    if (symbol == nullptr) {
        error = "the plug-in library has no factory function " + info->factoryFunction;
        return nullptr;
    }
    QuickLookGeneratorPluginFactoryFunction factory;
    static_assert(sizeof(factory) == sizeof(symbol));
    // Standard C++ does not guarantee a cast from an object pointer to a function pointer, so the
    // bits are copied once the sizes are known to match.
    std::memcpy(&factory, &symbol, sizeof(factory));

    void *instance = factory(kCFAllocatorDefault, kQLGeneratorTypeID);
    if (instance == nullptr) {
        error = "the plug-in's factory refused the preview generator type";
        return nullptr;
    }
    void *generator = nullptr;
    // By COM counting the factory hands out one reference and a successful query adds a second, so
    // the release below leaves one, which generator_ takes over. After a failed query the release
    // drops the only reference, which is why it comes before the result is tested.
    const HRESULT result = queryInterface(instance, kQLGeneratorCallbacksInterfaceID, &generator);
    // The factory's own reference is dropped as soon as the interface holds one.
    releaseInstance(instance);
    if (result != S_OK || generator == nullptr) {
        error = "the plug-in does not offer the preview generator interface";
        return nullptr;
    }
    loaded->generator_ = generator;
    return loaded;
}

GeneratorBundle::~GeneratorBundle()
{
    // The instance goes first because its Release function is code inside the library, which
    // dlclose may unmap. After a load that failed part way, either pointer can still be null.
    if (generator_ != nullptr) releaseInstance(generator_);
    if (library_ != nullptr) dlclose(library_);
}

std::optional<PreviewResult> GeneratorBundle::preview(const std::string &filePath) const
{
    std::error_code fileError;
    std::filesystem::path absolute = std::filesystem::absolute(filePath, fileError);
    const std::string path = fileError ? filePath : absolute.lexically_normal().string();

    PreviewRequest request;
    CFURLRef url = cf::makeFileURL(path);
    CFStringRef contentType = cf::makeString(contentTypeForPath(path));
    CFDictionaryRef options = cf::makeDictionary({});
    auto *table = *static_cast<QLGeneratorInterfaceStruct **>(generator_);
    // The returned status is not consulted: what counts is whether the generator stored an answer
    // in the request, and stored empty data still gives a result. The request lives on this stack
    // frame, so its address is good only until this function returns.
    table->GeneratePreviewForURL(generator_, &request, url, contentType, options);
    CFRelease(options);
    CFRelease(contentType);
    CFRelease(url);
    if (!request.hasData()) return std::nullopt;
    return PreviewResult{request.data(), request.contentType()};
}

std::string contentTypeForPath(const std::string &path)
{
    // Only the last extension counts, in any letter case: Notes.TXT is plain text, while a.txt.md
    // is Markdown. A name without an extension falls through to Markdown, as does a file called
    // just .txt, whose leading dot starts no extension.
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".opml") return "org.opml.opml";
    if (extension == ".txt" || extension == ".text") return "public.plain-text";
    return "net.daringfireball.markdown";
}

} // namespace tolv::pluginmodel
