/* A consumer of the installed library, in C: converts a string and prints the HTML. It has names
 * of its own that the library's interface once used (a host's node kinds, its own node record
 * and a function called has_metadata), which the prefixed interface leaves free: this program
 * compiles, links and converts with them. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <tolv/tolv.h>

enum { STR, SPACE, CODE, LIST, TITLE };

struct node {
    int kind;
};

int has_metadata(const struct node *n)
{
    return n->kind == TITLE;
}

int main(void)
{
    struct node own = {TITLE};
    tolv_options options = {0};
    options.format = TOLV_FORMAT_HTML;
    tolv_status status = TOLV_STATUS_OUT_OF_MEMORY;
    char *html = tolv_convert("Hello *world*\n", &options, &status);
    char *version = tolv_version();
    int ok = html != NULL && status == TOLV_STATUS_OK && strstr(html, "<em>world</em>") != NULL &&
             version != NULL && strcmp(version, TOLV_VERSION_STRING) == 0 && has_metadata(&own) &&
             tolv_has_metadata("Title: x\n\ntext\n", 0);
    printf("%s%s\n", html ? html : "(null)", version ? version : "(null)");
    free(html);
    free(version);
    return ok ? 0 : 1;
}
