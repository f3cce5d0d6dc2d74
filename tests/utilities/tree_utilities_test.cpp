/*
 * Checks the node tree and scratch pad helpers on small hand-built trees: raw text, reference
 * extraction, link lookup, note numbering, metadata and attributes. Builders join nodes in
 * document order, while the pad's links and notes lists grow at the front and end in a SENTINEL,
 * so expected results read newest first. A definition waits in the notes list and moves to
 * used_notes at its first reference, where its distance from the SENTINEL is its number. Lists are
 * turned into strings so that one comparison covers content and order. Where extraction may change
 * a list's head, the tree gets its owner afterwards.
 */
#include "library/gstring.h"
#include "library/nodes.h"
#include "library/parse_utilities.h"
#include "library/records.h"
#include "tolv/compat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Takes ownership of a malloc'd string and frees it after copying, so a library result can be
// compared inside an EXPECT_EQ without leaking. It must not be given text that something else
// still owns.
std::string take(char *text)
{
    if (text == nullptr) return "<null>";
    std::string copy(text);
    std::free(text);
    return copy;
}

// Frees the whole list from the held node on, so a tree_ptr must hold the first sibling and no
// node that a pad or another tree also owns.
struct tree_deleter {
    void operator()(node *list) const { free_node_tree(list); }
};
using tree_ptr = std::unique_ptr<node, tree_deleter>;
struct pad_deleter {
    void operator()(scratch_pad *pad) const { free_scratch_pad(pad); }
};
using pad_ptr = std::unique_ptr<scratch_pad, pad_deleter>;

// Builds a node whose children are given in document order.
node *with_children(node *parent, std::initializer_list<node *> children)
{
    // cons puts each node in front, so the loop builds the list backwards and reverse_list
    // restores document order. Any children the parent had before are replaced, not freed.
    node *list = nullptr;
    for (node *child : children) list = cons(child, list);
    parent->children = reverse_list(list);
    return parent;
}

// Returns the first of the linked nodes, or null for an empty list. The caller owns the result;
// nothing here frees it.
node *siblings(std::initializer_list<node *> in_order)
{
    node *list = nullptr;
    for (node *n : in_order) list = cons(n, list);
    return reverse_list(list);
}

node *heading(int key, std::initializer_list<node *> inlines)
{
    return with_children(mk_node(key), inlines);
}

// Title "T" and the single attribute "width" are fixed, and the extraction test looks for both
// after the definition has become a LINK.
node *link_definition(const char *label, const char *url)
{
    node *definition = mk_node(LINKREFERENCE);
    definition->link_data = mk_link_data(label, url, "T", mk_pos_node(ATTRKEY, "width", 0, 0));
    return definition;
}

// The label is stored twice, in the note's own str and in a NOTELABEL child after the paragraph.
// The body text is therefore found at note->children->children->str, the path other tests use to
// tell notes apart.
node *note(int key, const char *label, const char *body)
{
    return with_children(
        mk_pos_node(key, label, 0, 0),
        {with_children(mk_node(PARA), {mk_str(body)}), mk_pos_node(NOTELABEL, label, 0, 0)});
}

// Labels of the links list, front first, SENTINEL as "|".
std::string link_labels(const scratch_pad *scratch)
{
    // The SENTINEL has to be told apart before link_data is read, since a label is taken from the
    // other nodes only. Each label is followed by a space and the SENTINEL is not, so a pad with
    // one target "r" gives "r |".
    std::string labels;
    for (const node *n = scratch->links; n != nullptr; n = n->next)
        labels += n->key == SENTINEL ? std::string("|") : std::string(n->link_data->label) + " ";
    return labels;
}

// Follows next only and never goes into children. Each name is followed by a space, which is why
// the expected strings end in one, and a null list gives an empty string.
std::string kinds(const node *list)
{
    std::string result;
    for (; list != nullptr; list = list->next)
        result += std::string(node_kind_name(list->key)) + " ";
    return result;
}

// The raw text joins "A ", "b" from inside EMPH, nothing for ELLIPSIS, "text" and "lbl" from the
// link, and "code" from the node's own str. The label form of the same list drops the space and
// lowers the case.
TEST(RawText, TextWinsOverChildrenAndLinksAddTheirLabel)
{
    node *link = mk_link(mk_list(LIST, mk_str("text")), "lbl", "u", nullptr, nullptr);
    // This node has both a str and a child. "hidden" must not turn up in the output, because a
    // node's own text is used instead of its children.
    node *code = with_children(mk_pos_node(CODE, "code", 0, 0), {mk_str("hidden")});
    tree_ptr list(siblings({mk_str("A "), with_children(mk_node(EMPH), {mk_str("b")}),
                            mk_node(ELLIPSIS), link, code}));
    GString *raw = g_string_new("");
    print_raw_node_tree(raw, list.get());
    EXPECT_STREQ(raw->str, "A btextlblcode");
    g_string_free(raw, true);
    EXPECT_EQ(take(label_from_node_tree(list.get())), "abtextlblcode");
    // list->next is the EMPH node. The result "b" shows that label_from_node reads that one node
    // and does not run on to its siblings.
    EXPECT_EQ(take(label_from_node(list->next)), "b");
    EXPECT_EQ(label_from_node_tree(nullptr), nullptr);
    EXPECT_EQ(label_from_node(nullptr), nullptr);
}

// Targets are found in the order intro, subpart, inner, tableone, Top Ref, and each goes to the
// front, so the list reads the other way round. The headings inside a HEADINGSECTION are visited,
// while a BLOCKQUOTE is left untouched.
TEST(ExtractReferences, RegistersTargetsAndDetachesDefinitions)
{
    node *section = with_children(mk_node(HEADINGSECTION),
                                  {heading(H2, {mk_str("Sub "), mk_str("Part")}),
                                   link_definition("inner", "/inner"), note(NOTE, "n2", "second")});
    // The explicit AUTOLABEL keeps this heading from registering a generated target: neither "own"
    // nor "labelled" appears among the links.
    node *labelled = heading(H1, {mk_pos_node(AUTOLABEL, "own", 0, 0), mk_str("Labelled")});
    node *captioned =
        with_children(mk_node(TABLE), {with_children(mk_node(TABLECAPTION), {mk_str("Table One")}),
                                       mk_pos_node(SEPARATORLINE, "lc", 0, 0)});
    // A caption with its own CAPTIONLABEL gets no generated target either, and the table without a
    // caption below has no text to make one from. Of the three tables, just "Table One" yields a
    // link.
    node *caption_label = with_children(
        mk_node(TABLE), {with_children(mk_node(TABLECAPTION),
                                       {mk_pos_node(CAPTIONLABEL, "tl", 0, 0), mk_str("Two")}),
                         mk_pos_node(SEPARATORLINE, "r", 0, 0)});
    node *uncaptioned = with_children(mk_node(TABLE), {mk_pos_node(SEPARATORLINE, "lr", 0, 0)});
    node *nested = with_children(mk_node(BLOCKQUOTE), {link_definition("quoted", "/q")});
    node *document =
        siblings({note(NOTE, "n1", "first"), heading(H1, {mk_str("Intro")}), section, labelled,
                  captioned, caption_label, uncaptioned, link_definition("Top Ref", "/top"), nested,
                  note(GLOSSARY, "g", "term")});
    pad_ptr scratch(mk_scratch_pad(0));
    // The address of the head is passed because the head itself can go: here the first node is a
    // note, which moves to the pad, and document then points at the H1.
    extract_references(&document, scratch.get());
    // Ownership is taken after extraction, when document is the new head. An owner made earlier
    // would still hold the note that now belongs to the pad, and the note would be freed twice.
    tree_ptr owner(document);

    EXPECT_EQ(kinds(document), "H1 HEADINGSECTION H1 TABLE TABLE TABLE BLOCKQUOTE ");
    EXPECT_EQ(kinds(section->children), "H2 ");
    EXPECT_EQ(link_labels(scratch.get()), "Top Ref tableone inner subpart intro |");
    EXPECT_EQ(kinds(scratch->notes), "GLOSSARY NOTE NOTE SENTINEL ");
    EXPECT_EQ(kinds(nested->children), "LINKREFERENCE ") << "nested definitions stay in place";

    // The written definition moved to a LINK with its texts and attributes.
    char *dumped = dump_node_tree(scratch->links);
    // Keeps the dump up to and including its first line feed. If there were none, npos + 1 wraps
    // to 0 and the string is empty, so the comparison fails without reading past the text.
    std::string first_line(dumped, std::string(dumped).find('\n') + 1);
    EXPECT_EQ(first_line, "LINK [0,0] {label=\"Top Ref\", url=\"/top\", title=\"T\"}\n");
    std::free(dumped);
    ASSERT_NE(scratch->links->link_data->attributes, nullptr);
    EXPECT_STREQ(scratch->links->link_data->attributes->str, "width");
    // A generated target points into the document, so its url is "#" followed by its label, unlike
    // the written definition in front of it.
    EXPECT_STREQ(scratch->links->next->link_data->url, "#tableone");
}

// With the flag the heading adds no target, yet the written definition is still moved to the pad
// and leaves the document.
TEST(ExtractReferences, NoLabelsFlagSuppressesHeadingTargets)
{
    node *document = siblings({heading(H1, {mk_str("Intro")}), link_definition("r", "/r")});
    pad_ptr scratch(mk_scratch_pad(FLAG_NO_LABELS));
    extract_references(&document, scratch.get());
    tree_ptr owner(document);
    EXPECT_EQ(link_labels(scratch.get()), "r |");
    EXPECT_EQ(kinds(document), "H1 ");
}

// Both nodes move to the pad, so the head becomes null and there is no tree left to own.
TEST(ExtractReferences, DocumentOfDefinitionsOnlyBecomesEmpty)
{
    node *document = siblings({note(NOTE, "a", "x"), link_definition("l", "/l")});
    pad_ptr scratch(mk_scratch_pad(0));
    extract_references(&document, scratch.get());
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(kinds(scratch->notes), "NOTE SENTINEL ");
}

// A pad holding the targets, newest (first found) first.
pad_ptr pad_with_links(int extensions, std::initializer_list<node *> newest_first)
{
    // The order is turned round twice. For {A, B} the first loop builds B, A; the second pushes B
    // and then A onto the pad, which ends as A, B, SENTINEL.
    pad_ptr scratch(mk_scratch_pad(extensions));
    node *list = nullptr;
    for (node *n : newest_first) list = cons(n, list);
    for (node *n = list; n != nullptr;) { // back to front onto the pad's SENTINEL
        // The next node is saved first because cons relinks n to the pad's list, after which
        // n->next no longer leads to the rest.
        node *rest = n->next;
        scratch->links = cons(n, scratch->links);
        n = rest;
    }
    return scratch;
}

// A reference is looked up by its cleaned text and, without FLAG_COMPATIBILITY, again in label
// form. "Label  Form" cleans to "Label Form", which no target has, then becomes "labelform" and
// matches. "WRITTEN LABEL" becomes "writtenlabel", which differs from the stored "Written Label".
// Of the two "dup" targets the one nearer the front wins.
TEST(ExtractLinkData, CleanedTextFirstThenLabel)
{
    const struct {
        int extensions;
        const char *reference;
        const char *url; // null: unresolved
    } cases[] = {
        {0, "Written  Label", "/written"}, // cleaned text matches exactly
        {0, "WRITTEN LABEL", nullptr},     // written label is not in label form
        {0, "Label  Form", "/label-form"}, // label form matches after conversion
        {FLAG_COMPATIBILITY, "Label Form", nullptr},
        {FLAG_COMPATIBILITY, "labelform", "/label-form"},
        {0, "dup", "/later"},
        {0, "", nullptr},
        {0, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        pad_ptr scratch = pad_with_links(
            c.extensions, {mk_link(nullptr, "dup", "/later", nullptr, nullptr),
                           mk_link(nullptr, "Written Label", "/written", "Title", nullptr),
                           mk_link(nullptr, "labelform", "/label-form", nullptr, nullptr),
                           mk_link(nullptr, "dup", "/earlier", nullptr, nullptr)});
        link_data *data = extract_link_data(c.reference, scratch.get());
        // A null char pointer must not be streamed into a failure message, so the null case is
        // given a printable name.
        const char *name = c.reference == nullptr ? "<null>" : c.reference;
        if (c.url == nullptr) {
            EXPECT_EQ(data, nullptr) << name;
            continue;
        }
        ASSERT_NE(data, nullptr) << name;
        EXPECT_STREQ(data->url, c.url) << name;
        free_link_data(data);
    }
}

// The texts of the result are its own copies, but its attributes are the very nodes of the target,
// so the result may not outlive the pad while it still points at them.
TEST(ExtractLinkData, AttributesAreSharedWithTheTarget)
{
    node *attributes = mk_pos_node(ATTRKEY, "width", 0, 0);
    pad_ptr scratch = pad_with_links(0, {mk_link(nullptr, "img", "/i.png", "Pic", attributes)});
    link_data *data = extract_link_data("img", scratch.get());
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->label, "img");
    EXPECT_STREQ(data->title, "Pic");
    // Compares the pointers, not the characters, which is what shows that the url was copied.
    EXPECT_NE(data->url, scratch->links->link_data->url) << "texts are copies";
    EXPECT_EQ(data->attributes, attributes);
    data->attributes = nullptr; // as the writer does: the target keeps owning them
    free_link_data(data);
}

// A pad whose notes list holds the given definitions (document order, so the last is first).
pad_ptr pad_with_notes(std::initializer_list<const char *> labels)
{
    // Each label also serves as the body of its note. For {"a", "b"} the notes list reads b, a,
    // SENTINEL.
    pad_ptr scratch(mk_scratch_pad(0));
    for (const char *label : labels)
        scratch->notes = cons(note(NOTE, label, label), scratch->notes);
    return scratch;
}

// "second" is asked for first and gets 1, "first" then gets 2, and asking again changes nothing.
// Labels that are unknown, empty or null give 0 and use up no number.
TEST(NoteNumbers, FollowOrderOfFirstReference)
{
    pad_ptr scratch = pad_with_notes({"first", "second", "third"});
    EXPECT_EQ(note_number_for_label("second", scratch.get()), 1);
    EXPECT_EQ(note_number_for_label("first", scratch.get()), 2);
    EXPECT_EQ(note_number_for_label("second", scratch.get()), 1) << "numbers never change";
    EXPECT_EQ(note_number_for_label("missing", scratch.get()), 0);
    EXPECT_EQ(note_number_for_label("", scratch.get()), 0);
    EXPECT_EQ(note_number_for_label(nullptr, scratch.get()), 0);
    EXPECT_EQ(kinds(scratch->notes), "NOTE SENTINEL ");
    EXPECT_STREQ(scratch->notes->str, "third");
    EXPECT_EQ(count_node_from_end(scratch->used_notes), 2);
    // Positions count from the SENTINEL, which is 0. The list runs first, second, SENTINEL, so 2
    // is "first", 3 lies beyond the front and gives null, and a number stays valid as newer notes
    // are put in front.
    EXPECT_STREQ(node_for_count(scratch->used_notes, 2)->str, "first");
    EXPECT_STREQ(node_for_count(scratch->used_notes, 1)->str, "second");
    EXPECT_EQ(node_for_count(scratch->used_notes, 3), nullptr);
    EXPECT_EQ(node_for_count(scratch->used_notes, 0)->key, SENTINEL);
    EXPECT_EQ(node_for_count(nullptr, 1), nullptr);
}

// Definitions put on the pad after some notes were used (as a second extraction would) are
// found, a later definition of a label first, and numbers go on from the used ones.
TEST(NoteNumbers, DefinitionsAddedAfterUseAreFoundNewestFirst)
{
    pad_ptr scratch = pad_with_notes({"a", "b"});
    EXPECT_EQ(note_number_for_label("a", scratch.get()), 1);
    // At this point "a" has moved out and the older "b" is still waiting. The new one goes in
    // front of it, so a search from the front meets "later b" first.
    scratch->notes = cons(note(NOTE, "b", "later b"), scratch->notes);
    scratch->notes = cons(note(NOTE, "c", "c"), scratch->notes);
    EXPECT_EQ(note_number_for_label("b", scratch.get()), 2);
    EXPECT_EQ(note_number_for_label("c", scratch.get()), 3);
    EXPECT_EQ(note_number_for_label("a", scratch.get()), 1);
    EXPECT_STREQ(node_for_count(scratch->used_notes, 2)->children->children->str, "later b");
    EXPECT_EQ(kinds(scratch->notes), "NOTE SENTINEL ") << "the earlier b stays unused";
    EXPECT_EQ(count_node_from_end(scratch->used_notes), 3);
}

TEST(NoteNumbers, WrittenTextThenLabelForm)
{
    const struct {
        const char *reference;
        int number; // 0: unresolved
    } cases[] = {
        {"Big  Note", 1},  // cleaned text equals the written label
        {"big note", 0},   // differs in case only, written label is not in label form
        {"Small Note", 1}, // turned into a label, matches the label-form definition
        {"SMALLNOTE", 1},
    };
    for (const auto &c : cases) {
        // A fresh pad for each case keeps numbers from carrying over, so a reference that resolves
        // gets 1.
        pad_ptr scratch = pad_with_notes({"Big Note", "smallnote"});
        EXPECT_EQ(note_number_for_label(c.reference, scratch.get()), c.number) << c.reference;
    }
}

// A reference carries a fallback note as its child. When no definition matches, that child becomes
// the note itself; when one does, the child stays where it is.
TEST(NoteNumbers, UndefinedReferenceBecomesInlineNote)
{
    pad_ptr scratch = pad_with_notes({"known"});
    auto reference = [](const char *label) {
        return with_children(mk_pos_node(NOTEREFERENCE, label, 0, 0), {note(NOTE, "", label)});
    };
    tree_ptr unknown(reference("just text"));
    tree_ptr known(reference("known"));
    EXPECT_EQ(note_number_for_node(unknown.get(), scratch.get()), 1);
    // The fallback now sits in used_notes and belongs to the pad. The reference has to let go of
    // it, or tree and pad would both free it.
    EXPECT_EQ(unknown->children, nullptr);
    EXPECT_STREQ(scratch->used_notes->children->children->str, "just text");
    EXPECT_EQ(note_number_for_node(known.get(), scratch.get()), 2);
    EXPECT_NE(known->children, nullptr) << "a resolved reference keeps its fallback";
    EXPECT_EQ(note_number_for_node(nullptr, scratch.get()), 0);
}

// The counts leave out the SENTINEL: four nodes give 3, two of them citations, and counting from
// the SENTINEL itself gives 0.
TEST(NoteLists, CountsAndMoves)
{
    tree_ptr list(
        siblings({mk_node(CITATIONNOTE), mk_node(NOTE), mk_node(CITATIONNOTE), mk_node(SENTINEL)}));
    EXPECT_EQ(count_node_from_end(list.get()), 3);
    EXPECT_EQ(cite_count_node_from_end(list.get()), 2);
    EXPECT_EQ(cite_count_node_from_end(list->next->next->next), 0);
    EXPECT_EQ(count_node_from_end(nullptr), 0);

    pad_ptr scratch = pad_with_notes({"a", "b", "c"});
    // The notes read c, b, a, so "b" is taken from the middle. Moving it must join c to a as well
    // as put b at the front of used_notes.
    node *b = node_matching_label("b", scratch->notes);
    ASSERT_NE(b, nullptr);
    move_note_to_used(b, scratch.get());
    EXPECT_EQ(scratch->used_notes, b);
    EXPECT_EQ(node_matching_label("b", scratch->notes), nullptr);
    EXPECT_STREQ(scratch->notes->str, "c");
    EXPECT_STREQ(scratch->notes->next->str, "a");
    EXPECT_EQ(node_matching_label("B", scratch->notes), nullptr) << "matching is exact";
    EXPECT_EQ(node_matching_label(nullptr, scratch->notes), nullptr);
}

// The trailing blanks of "My Doc" test trimming, and "Title" and "title" are the same key in label
// form, which tests duplicates.
node *metadata_block()
{
    auto entry = [](const char *key, const char *value) {
        return with_children(mk_pos_node(METADATAKEY, key, 0, 0),
                             {mk_pos_node(METADATAVALUE, value, 0, 0)});
    };
    return with_children(mk_node(METADATA),
                         {entry("Title", "My Doc  \n\n"), entry("Base Header Level", "2"),
                          entry("title", "second")});
}

// Three keys are listed although the document has two metadata blocks, so the later block is not
// read. Duplicate keys are both listed, but a lookup returns the first one, "My Doc" and not
// "second".
TEST(Metadata, KeysAndValuesComparedAsLabels)
{
    tree_ptr document(siblings({metadata_block(), mk_node(PARA), metadata_block()}));
    EXPECT_EQ(take(metadata_keys(document.get())), "title\nbaseheaderlevel\ntitle\n");
    EXPECT_EQ(take(metavalue_for_key("TITLE", document.get())), "My Doc");
    EXPECT_EQ(take(metavalue_for_key("baseheaderlevel", document.get())), "2");
    EXPECT_EQ(take(metavalue_for_key("author", document.get())), "<null>");
    EXPECT_EQ(metadata_for_key("Base header level", document.get()), document->children->next);
    EXPECT_EQ(metadata_for_key(nullptr, document.get()), nullptr);

    tree_ptr plain(mk_node(PARA));
    // Without metadata the key list is an empty string, not null, while a lookup for a key gives
    // null.
    EXPECT_EQ(take(metadata_keys(plain.get())), "");
    EXPECT_EQ(metadata_for_key("title", plain.get()), nullptr);
}

// "Height" finds "height" because names are compared as labels. The result is the node in the
// list, not a copy, so it must not be freed on its own.
TEST(Attributes, LookupByLabel)
{
    tree_ptr attributes(
        siblings({mk_pos_node(ATTRKEY, "width", 0, 0), mk_pos_node(ATTRKEY, "height", 0, 0)}));
    EXPECT_EQ(node_for_attribute("Height", attributes.get()), attributes->next);
    EXPECT_EQ(node_for_attribute("depth", attributes.get()), nullptr);
    EXPECT_EQ(node_for_attribute(nullptr, attributes.get()), nullptr);
}

} // namespace
