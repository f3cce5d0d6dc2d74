/*
 * html_fixture.h — building parse trees by hand and running the HTML writer over them as a
 * conversion does (reference extraction, every top-level node, the endnotes).
 */
#ifndef TOLV_TESTS_HTML_FIXTURE_H
#define TOLV_TESTS_HTML_FIXTURE_H

#include "library/gstring.h"
#include "library/nodes.h"
#include "library/parse_utilities.h"
#include "library/records.h"
#include "tolv/compat.h"
#include "writers/writers.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace html_test {

/* Links the nodes as siblings in the order given; returns the first (null for none). */
inline node *seq(std::initializer_list<node *> nodes)
{
    node *first = nullptr;
    node *last = nullptr;
    for (node *n : nodes) {
        if (n == nullptr) continue;
        if (first == nullptr)
            first = n;
        else
            last->next = n;
        last = n;
    }
    return first;
}

inline node *with(node *parent, std::initializer_list<node *> children)
{
    parent->children = seq(children);
    return parent;
}

/* A node of a kind with children, or with text and children. */
inline node *N(int key, std::initializer_list<node *> children = {})
{
    return with(mk_node(key), children);
}
inline node *T(int key, const char *text, std::initializer_list<node *> children = {})
{
    return with(mk_pos_node(key, text, 0, 0), children);
}
inline node *S(const char *text)
{
    return mk_str(text);
}
inline node *P(std::initializer_list<node *> inlines)
{
    return N(PARA, inlines);
}

/* A link whose text is one LIST, as the grammar builds it. */
inline node *link(std::initializer_list<node *> text, const char *label, const char *url,
                  const char *title)
{
    return mk_link(N(LIST, text), label, url, title, nullptr);
}
inline node *image(int key, std::initializer_list<node *> alt, const char *label, const char *url,
                   const char *title)
{
    node *n = mk_link(alt.size() == 0 ? nullptr : N(LIST, alt), label, url, title, nullptr);
    n->key = static_cast<int16_t>(key);
    return n;
}
inline node *attr(const char *key, const char *value)
{
    return T(ATTRKEY, key, {T(ATTRVALUE, value)});
}
/* A link reference definition, as LinkReference leaves it in the tree. */
inline node *definition(const char *label, const char *url, const char *title,
                        node *attributes = nullptr)
{
    node *n = mk_link(nullptr, label, url, title, attributes);
    n->key = LINKREFERENCE;
    return n;
}
/* A footnote definition: body blocks, then the NOTELABEL. */
inline node *note(const char *label, std::initializer_list<node *> body)
{
    node *n = T(NOTE, label, body);
    node *tail = n->children;
    while (tail != nullptr && tail->next != nullptr) tail = tail->next;
    node *label_node = T(NOTELABEL, label);
    if (tail == nullptr)
        n->children = label_node;
    else
        tail->next = label_node;
    return n;
}
/* A note reference with its fallback note (its text as an already re-parsed body). */
inline node *note_ref(const char *label)
{
    return T(NOTEREFERENCE, label, {T(NOTE, "", {N(LIST, {P({S(label)})})})});
}
inline node *cite(int key, const char *citation_key, std::initializer_list<node *> locator = {})
{
    node *n = N(key);
    if (locator.size() != 0) n->children = N(LIST, locator);
    n->link_data = mk_link_data(citation_key, nullptr, nullptr, nullptr);
    return n;
}
inline node *meta(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    node *m = mk_node(METADATA);
    node *last = nullptr;
    for (auto &[key, value] : entries) {
        node *k = T(METADATAKEY, key, {T(METADATAVALUE, value)});
        if (last == nullptr)
            m->children = k;
        else
            last->next = k;
        last = k;
    }
    return m;
}

/* One writer run over one tree; the tree and the scratch pad live as long as the object, so
 * tests can inspect what the writer left in them. */
class Writer {
public:
    explicit Writer(int flags = 0) : scratch_(mk_scratch_pad(flags)) {}
    ~Writer()
    {
        free_node_tree(tree_);
        free_scratch_pad(scratch_);
    }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    std::string run(node *tree)
    {
        tree_ = tree;
        extract_references(&tree_, scratch_);
        GString *out = g_string_new(nullptr);
        print_html_node_tree(out, tree_, scratch_);
        print_html_endnotes(out, scratch_);
        std::string text = out->str;
        g_string_free(out, true);
        return text;
    }
    node *tree() const { return tree_; }
    scratch_pad *scratch() const { return scratch_; }

private:
    node *tree_ = nullptr;
    scratch_pad *scratch_;
};

inline std::string render(node *tree, int flags = 0)
{
    Writer writer(flags);
    return writer.run(tree);
}

/* One row of a table of cases: the tree is built when the row runs. */
struct Case {
    const char *name;
    std::function<node *()> build;
    int flags;
    std::string expected;
};

inline void check_cases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render(c.build(), c.flags), c.expected);
    }
}

} // namespace html_test

#endif
