// Shared pieces of the core grammar tests: a row of a rule table, and a whole-document run
// that calls a start rule again and again, the way the driver does, until the input is used up.
#ifndef TOLV_TESTS_GRAMMAR_CORE_RULE_CASES_H
#define TOLV_TESTS_GRAMMAR_CORE_RULE_CASES_H

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "../support/rule_runner.h"

namespace tolv::testing {

// One rule run: the rule, its input and flags, and what it must do. consumed < 0 means the
// rule must not match; an empty dump is not compared (a case about consumed length only).
struct RuleCase {
    const char *rule;
    std::string input;
    int flags;
    int consumed;
    std::string dump;
};

inline std::ostream &operator<<(std::ostream &out, const RuleCase &c)
{
    out << c.rule << " on \"";
    for (char ch : c.input) {
        if (ch == '\n')
            out << "\\n";
        else if (static_cast<unsigned char>(ch) < 0x20)
            out << "\\x" << std::hex << int(ch) << std::dec;
        else
            out << ch;
    }
    return out << "\" flags " << c.flags;
}

inline void expect_rule_case(const RuleCase &c)
{
    SCOPED_TRACE(::testing::PrintToString(c));
    const RuleRun run = run_rule(c.rule, c.input, c.flags);
    if (c.consumed < 0) {
        EXPECT_FALSE(run.matched);
        return;
    }
    ASSERT_TRUE(run.matched);
    EXPECT_EQ(run.consumed, c.consumed);
    if (!c.dump.empty()) {
        EXPECT_EQ(run.value.empty() ? run.result : run.value, c.dump);
    }
}

// The result of running a start rule over a whole text, call after call.
struct DocumentRun {
    int calls = 0;    // calls that matched
    int consumed = 0; // bytes consumed by all of them together
    std::string dump; // dump of all blocks, in order
    std::string text; // the texts of all leaf nodes, in order (see leaf_text)
};

// Appends the texts that a writer would print for the leaves of a tree: the text nodes, code,
// raw HTML and RAW blocks. Structure (emphasis, lists, ...) adds nothing of its own.
inline void append_leaf_text(std::string &out, const node *list)
{
    for (const node *n = list; n != nullptr; n = n->next) {
        if (n->str != nullptr && n->key != SPACE && n->key != LINEBREAK) out += n->str;
        append_leaf_text(out, n->children);
    }
}

inline DocumentRun run_document(yyrule start, const std::string &text, int flags = 0)
{
    DocumentRun out;
    parser_data *data = mk_parser_data(text.c_str(), flags);
    parse_engine engine;
    yyinit(&engine);
    engine.data = data;
    node *all = nullptr, *tail = nullptr;
    for (;;) {
        data->result = nullptr;
        const int before = engine.discarded;
        if (!yyparse_from(&engine, start)) break;
        ++out.calls;
        node *run = data->result;
        data->result = nullptr;
        if (run != nullptr) {
            // keep document order: this call's blocks go after the earlier ones
            if (tail == nullptr)
                all = run;
            else
                tail->next = run;
            for (tail = run; tail->next != nullptr; tail = tail->next) {
            }
        }
        if (engine.discarded == before) break; // a match that consumed nothing ends the loop
    }
    out.consumed = engine.discarded;
    out.dump = take_dump(all);
    append_leaf_text(out.text, all);
    free_node_tree(all);
    yydeinit(&engine);
    free_parser_data(data);
    return out;
}

inline DocumentRun run_document(const char *start, const std::string &text, int flags = 0)
{
    yyrule rule = tolv_rule_named(start);
    if (rule == nullptr) {
        DocumentRun none;
        none.dump = std::string("no rule named ") + start;
        return none;
    }
    return run_document(rule, text, flags);
}

} // namespace tolv::testing

#endif
