/* A consumer written against the library's older, unprefixed names, through tolv/compat.h:
 * converts a string and prints the HTML, as programs of that time do. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <tolv/compat.h>

int main(void)
{
    char *html = markdown_to_string("Hello *world*\n", FLAG_SMART, HTML_FORMAT);
    node *tree = markdown_to_parse_tree("Hello\n", 0);
    tolv_status status = TOLV_STATUS_OUT_OF_MEMORY;
    char *keys = tolv_extract_metadata_keys_status("Title: x\n\ntext\n", 0, &status);
    int ok = html != NULL && strstr(html, "<em>world</em>") != NULL && tree != NULL &&
             tree->key == PARA && keys != NULL && strstr(keys, "title") != NULL &&
             status == TOLV_STATUS_OK;
    printf("%s", html ? html : "(null)");
    free(html);
    free(keys);
    free_node_tree(tree);
    return ok ? 0 : 1;
}
