// A host that uses GLib's GString and libtolv in one program.
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tolv/compat.h"

// Fills a GLib string, converts Markdown, then checks both the HTML and the string, so the exit
// code is 0 only if the conversion worked and left the host's text unchanged.
int main()
{
    GString *host_text = g_string_new("host ");
    g_string_append(host_text, "text");
    char *html = markdown_to_string("Hello *world*\n", 0, HTML_FORMAT);
    const bool converted = html && std::strstr(html, "<p>Hello <em>world</em></p>") != nullptr;
    const bool host_intact = std::strcmp(host_text->str, "host text") == 0;
    std::printf("converted: %s\nhost GString: %s\n", html ? html : "(null)", host_text->str);
    std::free(html);
    g_string_free(host_text, TRUE);
    return converted && host_intact ? 0 : 1;
}
