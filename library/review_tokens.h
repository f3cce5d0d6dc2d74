// The review tokens: how the Critic highlight pre-pass hands its marks to the main parse.
//
// The pre-pass writes each change as a pair of tokens around its text, "<" 0x02 NAME ">" and
// "<" 0x02 "/" NAME ">" (NAME: ins, del, mark), and each comment as one token
// "<" 0x02 "comment " TEXT ">" with the comment's text encoded (see encode_review_comment).
// 0x02 is reserved (input preparation replaces it in every document), so no document can type
// a token; the inline rule ConverterTag reads them into RAWHTML nodes whose text begins with
// the same byte, which the writers recognise (writers/review_marks.h) and print in their own
// format's way. The document's own raw HTML never begins with it.
#ifndef TOLV_LIBRARY_REVIEW_TOKENS_H
#define TOLV_LIBRARY_REVIEW_TOKENS_H

#include <string>
#include <string_view>

namespace tolv::review {

// The element names of the change tokens, and the name of the comment token.
inline constexpr char kInsertion[] = "ins";
inline constexpr char kDeletion[] = "del";
inline constexpr char kHighlight[] = "mark";
inline constexpr char kComment[] = "comment";

// A comment's text as it stands in its token: on one line (each line end a space, since a
// blank line would end the paragraph the token stands in) and with every byte other than a
// letter, a digit, a space or a byte of a multi-byte character written as "%" and two hex
// digits, so that no inline rule (code spans, emphasis, links) can reach into it and the token
// ends at the first ">".
std::string encode_review_comment(std::string_view text);

// The text encode_review_comment encoded; a "%" not followed by two hex digits stays as it is.
std::string decode_review_comment(std::string_view encoded);

} // namespace tolv::review

#endif
