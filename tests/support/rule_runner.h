// Runs one grammar rule over a text, the way the driver runs a start rule, and reports what a
// rule test needs: whether it matched, how many bytes it consumed and the dump of its result.
#ifndef TOLV_TESTS_RULE_RUNNER_H
#define TOLV_TESTS_RULE_RUNNER_H

#include <cstdlib>
#include <string>

#include "grammar/engine.h"
#include "library/records.h"
#include "tolv/compat.h"

namespace tolv::testing {

struct RuleRun {
    bool matched = false;
    int consumed = 0;   // bytes the match consumed
    std::string value;  // dump of the value register after the actions ran
    std::string result; // dump of parser_data.result
    std::string labels; // dump of parser_data.labels
};

inline std::string take_dump(const node *list)
{
    char *text = dump_node_tree(list);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// Runs `rule` once at the start of `text`. Nodes left in the value register, in `result` and in
// `labels` are dumped and freed (the value register is freed only when it is not the result).
inline RuleRun run_rule(yyrule rule, const std::string &text, int flags = 0)
{
    RuleRun run;
    parser_data *data = mk_parser_data(text.c_str(), flags);
    parse_engine engine;
    yyinit(&engine);
    engine.data = data;
    run.matched = yyparse_from(&engine, rule) != 0;
    run.consumed = engine.discarded;
    if (run.matched && engine.value && engine.value != data->result) {
        run.value = take_dump(engine.value);
        free_node_tree(engine.value);
    }
    run.result = take_dump(data->result);
    run.labels = take_dump(data->labels);
    yydeinit(&engine);
    free_parser_data(data);
    return run;
}

inline RuleRun run_rule(const char *name, const std::string &text, int flags = 0)
{
    yyrule rule = tolv_rule_named(name);
    if (!rule) {
        RuleRun none;
        none.value = std::string("no rule named ") + name;
        return none;
    }
    return run_rule(rule, text, flags);
}

} // namespace tolv::testing

#endif
