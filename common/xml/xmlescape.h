// The five standard entities of the XML store: escaping for names and saved texts, the
// entity lookup the scanner decodes with, and XmlUnescape for texts held in memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The character an entity name ("amp", "lt", "gt", "apos", "quot") stands for, or -1.
int XmlEntityChar(const char* name, size_t length);

// Bytes that escaping adds to text: 5 for '"' and '\'', 4 for '&', 3 for '<' and '>'.
size_t XmlEscapedExtra(std::string_view text);
// Appends text to out with '"', '&', '\'', '<' and '>' written as entities.
void XmlEscape(std::string_view text, std::string& out);

// Decodes the five entities of text in place and NUL-terminates it at its new end; returns
// the number of bytes removed. length 0 means the whole text with its NUL. Any other
// '&' is a 'W' entry "Illigal escape sequence\n" and stays in the text as written; the
// result is then -1. A negative length is 'C' "Len < 0" and 0.
int XmlUnescape(char* text, int length);
