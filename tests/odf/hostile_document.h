/*
 * hostile_document.h — a document holding every XML special character and control byte in
 * every place that reaches the output: text, a heading, a link's text, destination and title,
 * an image's destination and label, metadata values (keys allow letters, digits and a few
 * marks only), a citation key, math, code, a comment, a table cell and a note, which holds a
 * note and a citation of its own (office applications refuse notes inside notes). Also a form feed,
 * which LibreOffice refuses in a document.
 */
#ifndef TOLV_TESTS_ODF_HOSTILE_DOCUMENT_H
#define TOLV_TESTS_ODF_HOSTILE_DOCUMENT_H

#include <string>

namespace odf_test {

/* Every byte from 0x01 to 0x1F except tab, line feed and carriage return (which the text
 * needs as they are), and DEL. */
inline std::string control_bytes()
{
    std::string bytes;
    for (int c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r') bytes.push_back(static_cast<char>(c));
    bytes.push_back('\x7f');
    return bytes;
}

inline std::string hostile_document()
{
    const std::string specials = "<&>\"'";
    const std::string controls = control_bytes();
    return "Title: Cats " + specials + controls +
           " dogs\n"
           "Key Name: value " +
           specials + controls +
           " end\n"
           "Keywords: alpha & <beta>\n"
           "\n"
           "# Heading " +
           specials + controls +
           " Sable\n"
           "\n"
           "Plain words " +
           specials + controls +
           " between marks, a bad byte \xff and \xc3 and a "
           "noncharacter \xef\xbf\xbe here.\n"
           "\n"
           "A [link <&>" +
           controls + "](http://example.com/?a=1&b=2\"" + controls + " \"Title " + specials +
           controls +
           "\") in Umber.\n"
           "\n"
           "An image ![alt <&>][pic] and a missing one ![lost <&>][nowhere<&>] in Sepia.\n"
           "\n"
           "Math $a<b & c>d" +
           controls +
           "$ and \\\\(x<y\\\\) in Ochre.\n"
           "\n"
           "A comment <!-- said <b> & \f fed --> in Teal.\n"
           "\n"
           "Cited [p. 4 & 5 <][#key<&>" +
           controls +
           "] and [#Known] in Mauve.\n"
           "\n"
           "Code `a <&> \f b` in Olive.\n"
           "\n"
           "    block <&>" +
           controls +
           "\n"
           "    second   line\n"
           "\n"
           "| Head <&> | Cell" +
           controls +
           " |\n"
           "|----------|------|\n"
           "| a < b & y | \"z\"" +
           controls +
           " Coral |\n"
           "\n"
           "A note[^n] in Amber.\n"
           "\n"
           "[^n]: Note text " +
           specials + controls +
           " Ivory, with a note[^inner] and a citation [#Inner].\n"
           "\n"
           "[^inner]: Inner note Jade.\n"
           "\n"
           "[#Inner]: Inner entry Plum.\n"
           "\n"
           "[#Known]: Known entry " +
           specials +
           " Azure.\n"
           "\n"
           "[pic]: pic&1.png \"Pic <&>\" width=\"50%\"\n";
}

} // namespace odf_test

#endif
