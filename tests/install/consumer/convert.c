/* A consumer of the installed library, in C: converts a string and prints the HTML. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <tolv/tolv.h>

int main(void)
{
    char *html = markdown_to_string("Hello *world*\n", 0, HTML_FORMAT);
    char *version = tolv_version();
    int ok = html != NULL && strstr(html, "<em>world</em>") != NULL && version != NULL &&
             strcmp(version, TOLV_VERSION_STRING) == 0;
    printf("%s%s\n", html ? html : "(null)", version ? version : "(null)");
    free(html);
    free(version);
    return ok ? 0 : 1;
}
