// Blocks and inline elements: spacing between blocks, element names, escaping of text.
#include "html_fixture.h"

using namespace html_test;

// Rows give exact output, so a stray or absent newline fails. A blank line stands between
// top-level blocks, and nothing stands before the first or after the last.
TEST(HtmlBlocks, PrintsEachKindWithItsSpacing)
{
    check_cases({
        {"paragraphs are separated by a blank line",
         [] {
             return seq({P({S("a")}), P({S("b")})});
         },
         0, "<p>a</p>\n\n<p>b</p>"},
        {"block quote holds its blocks on lines of their own",
         [] { return N(BLOCKQUOTE, {T(BLOCKQUOTEMARKER, ">", {N(LIST, {P({S("q")})})})}); }, 0,
         "<blockquote>\n<p>q</p>\n</blockquote>"},
        {"tight bullet list",
         [] {
             // The item's child decides how it looks: PLAIN prints bare text inside the li, while
             // the PARA of the loose list in the next row brings its own p element.
             return N(BULLETLIST, {N(LISTITEM, {N(LIST, {N(PLAIN, {S("one")})})}),
                                   N(LISTITEM, {N(LIST, {N(PLAIN, {S("two")})})})});
         },
         0, "<ul>\n<li>one</li>\n<li>two</li>\n</ul>"},
        {"loose ordered list",
         [] { return N(ORDEREDLIST, {N(LISTITEM, {N(LIST, {P({S("x")})})})}); }, 0,
         "<ol>\n<li><p>x</p></li>\n</ol>"},
        {"rule and verbatim HTML block",
         [] {
             return seq({N(HORIZONTALRULE), T(HTMLBLOCK, "<div>x</div>")});
         },
         0, "<hr />\n\n<div>x</div>"},
        {"definition list",
         [] {
             return N(DEFINITIONLIST,
                      {N(TERM, {S("t")}), N(DEFINITION, {N(LIST, {N(PLAIN, {S("d")})})})});
         },
         0, "<dl>\n<dt>t</dt>\n<dd>d</dd>\n</dl>"},
        {"inline elements",
         [] {
             // CODE text is escaped, so a<b prints as a&lt;b, but RAWHTML goes out as written.
             // LINEBREAK adds a newline after its br element.
             return P({N(STRONG, {S("b")}), T(SPACE, " "), N(EMPH, {S("i")}), N(LINEBREAK),
                       T(CODE, "a<b"), T(RAWHTML, "<span>")});
         },
         0, "<p><strong>b</strong> <em>i</em><br/>\n<code>a&lt;b</code><span></p>"},
        {"superscript and subscript text is escaped",
         [] {
             return P({S("x"), T(SUPERSCRIPT, "<b>"), S("H"), T(SUBSCRIPT, "2&")});
         },
         0, "<p>x<sup>&lt;b&gt;</sup>H<sub>2&amp;</sub></p>"},
        {"text escaping drops filler bytes",
         [] {
             // The literal is split because c is a hex digit: written together, \x02c would be
             // read as one escape. The two \x02 bytes vanish and the c stays.
             return N(PLAIN, {S("\"a\" & <b>\x02\x02"
                                "c")});
         },
         0, "&quot;a&quot; &amp; &lt;b&gt;c"},
        {"nodes that print nothing",
         [] {
             // The nodes between a and b leave no space or newline either, so the result is
             // exactly ab.
             return P({S("a"), N(LOCMARKER), N(DOCEND), T(SOURCE, "s"), T(TITLE, "t"),
                       T(NOTELABEL, "n"), N(SENTINEL), S("b")});
         },
         0, "<p>ab</p>"},
        {"a RAW block that escaped re-parsing shows its text", [] { return P({T(RAW, "<raw>")}); },
         0, "<p>&lt;raw&gt;</p>"},
    });
}

TEST(HtmlBlocks, CodeBlocksEscapeTheirLanguageAndText)
{
    // A quote in the language becomes &quot;, so it cannot end the class attribute, and the
    // trailing space and \x02 are dropped. A language of only blanks and \x02 leaves nothing, and
    // the class attribute goes with it. The newline that ends the code text is kept before the
    // closing tag.
    check_cases({
        {"language class is attribute text",
         [] { return T(VERBATIM, "a<b\x02\n", {T(FENCETYPE, "c\"><script> \x02")}); }, 0,
         "<pre><code class=\"c&quot;&gt;&lt;script&gt;\">a&lt;b\n</code></pre>"},
        {"blank language", [] { return T(VERBATIM, "x\n", {T(FENCETYPE, " \x02 ")}); }, 0,
         "<pre><code>x\n</code></pre>"},
        {"no fence",
         [] {
             return seq({P({S("p")}), T(VERBATIM, "x\n")});
         },
         0, "<p>p</p>\n\n<pre><code>x\n</code></pre>"},
    });
}

TEST(HtmlBlocks, MathKeepsItsDelimitersAndEscapesItsText)
{
    // Dollar forms are rewritten: $x<y$ prints as \(x&lt;y\) and $$ as \[ and \]. In the backslash
    // rows the C++ escapes stand for \[a\\], whose closing delimiter has two backslashes, and one
    // of them is printed. A lone $ cannot hold an opening and a closing delimiter, so it prints as
    // plain text without a span.
    check_cases({
        {"inline dollars", [] { return P({T(MATH, "$x<y$")}); }, 0,
         "<p><span class=\"math\">\\(x&lt;y\\)</span></p>"},
        {"display dollars", [] { return P({T(MATH, "$$a & b$$")}); }, 0,
         "<p><span class=\"math\">\\[a &amp; b\\]</span></p>"},
        {"backslash bracket", [] { return P({T(MATH, "\\[a\\\\]")}); }, 0,
         "<p><span class=\"math\">\\[a\\]</span></p>"},
        {"backslash parenthesis", [] { return P({T(MATH, "\\(a\\\\)")}); }, 0,
         "<p><span class=\"math\">\\(a\\)</span></p>"},
        {"span too short for its delimiters", [] { return P({T(MATH, "$")}); }, 0, "<p>$</p>"},
    });
}

TEST(HtmlBlocks, CriticMarksPrintAsHighlighting)
{
    check_cases({
        {"all five marks",
         [] {
             // The substitution has no element of its own: its deletion and addition children
             // print as del and ins. The comment mark prints nothing.
             return P({T(CRITICADDITION, "a<"), T(CRITICDELETION, "d"),
                       N(CRITICSUBSTITUTION, {T(CRITICDELETION, "old"), T(CRITICADDITION, "new")}),
                       T(CRITICHIGHLIGHT, "h&"), T(CRITICCOMMENT, "note")});
         },
         FLAG_CRITIC,
         "<p><ins>a&lt;</ins><del>d</del><del>old</del><ins>new</ins><mark>h&amp;</mark></p>"},
    });
}

// An unknown key, negative ones included, costs one message on stderr and no output, and its
// siblings still print.
TEST(HtmlBlocks, UnknownKeysAreReportedAndSkipped)
{
    // Capturing has to start before render runs, and fetching the text ends it, so the checks come
    // afterwards.
    testing::internal::CaptureStderr();
    const std::string html = render(P({S("a"), mk_node(16), mk_node(99), mk_node(-3), S("b")}));
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(html, "<p>ab</p>");
    EXPECT_EQ(messages, "print_html_node encountered unknown node key = 16\n"
                        "print_html_node encountered unknown node key = 99\n"
                        "print_html_node encountered unknown node key = -3\n");
}

// These kinds have meaning only under a parent, as FENCETYPE does under VERBATIM. Met as plain
// siblings they print nothing, and unlike unknown keys they must not be reported.
TEST(HtmlBlocks, PartsOfOtherNodesMetAloneArePassedOverSilently)
{
    testing::internal::CaptureStderr();
    const std::string html =
        render(P({S("a"), T(FENCETYPE, "c"), T(AUTOLABEL, "l"), T(ATTRVALUE, "v"), S("b")}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(html, "<p>ab</p>");
}

// The printing functions are called directly, not through render, so that the null node reaches
// each of them. The endnotes run on a scratch pad that has collected no notes.
TEST(HtmlBlocks, NullNodeAndEmptyTreePrintNothing)
{
    scratch_pad *scratch = mk_scratch_pad(0);
    GString *out = g_string_new(nullptr);
    print_html_node(out, nullptr, scratch);
    print_html_node_tree(out, nullptr, scratch);
    print_html_string(out, nullptr, scratch);
    print_html_endnotes(out, scratch);
    // EXPECT_STREQ tells a null pointer from an empty string, so this also requires that the
    // buffer exists.
    EXPECT_STREQ(out->str, "");
    g_string_free(out, true);
    free_scratch_pad(scratch);
}
