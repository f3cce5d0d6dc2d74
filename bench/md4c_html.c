/*
 * md4c_html.c — a command-line front end to md4c's HTML renderer, for the side-by-side
 * benchmark: Debian ships the md4c libraries without the md2html program. Reads one file (or
 * standard input) and writes its HTML to standard output with md4c's default (CommonMark)
 * dialect, as md2html does without options.
 */
#include <md4c-html.h>
#include <stdio.h>
#include <stdlib.h>

static void write_chunk(const MD_CHAR *text, MD_SIZE size, void *out)
{
    fwrite(text, 1, size, (FILE *)out);
}

int main(int argc, char **argv)
{
    FILE *in = argc > 1 ? fopen(argv[1], "rb") : stdin;
    if (!in) {
        perror(argv[1]);
        return 1;
    }
    size_t capacity = 1 << 16, size = 0;
    char *text = malloc(capacity);
    for (;;) {
        if (size == capacity) {
            capacity *= 2;
            char *bigger = realloc(text, capacity);
            if (!bigger) {
                fputs("out of memory\n", stderr);
                return 1;
            }
            text = bigger;
        }
        size_t got = fread(text + size, 1, capacity - size, in);
        if (!got) break;
        size += got;
    }
    if (in != stdin) fclose(in);
    int status = md_html(text, (MD_SIZE)size, write_chunk, stdout, 0, 0);
    free(text);
    return status ? 1 : 0;
}
