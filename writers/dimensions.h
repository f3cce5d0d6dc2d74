// Image sizes as the print writers (LaTeX, ODF) write them.
#ifndef TOLV_WRITERS_DIMENSIONS_H
#define TOLV_WRITERS_DIMENSIONS_H

// A new lower-case copy of `text` in which a final "px" (of a value of two or more characters)
// becomes "pt", since print formats have no pixels. Null for null or an allocation failure.
char *correct_dimension_units(const char *text);

#endif
