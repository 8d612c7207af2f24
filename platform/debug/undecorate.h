// Undecorated names from the C++ demangler. The demangled text is brought into the shape
// the tracer's frame formatter reads: no return type, ',' between parameters, the standard
// library's inline namespace removed, "T const" written "const T" for fundamental types,
// and the integer types named by width as the original platform names them ("long" and
// "long long" as __int64, "unsigned int" as "unsigned long", which are 32 bits there).
// Enclosing functions' parameter lists, lambda signatures and clone tags are dropped so
// that the only '(' outside template arguments opens the function's own parameter list.
#pragma once

#include <string>

namespace platform::debug {

// demangled: the demangler's text. name_only: the qualified name without parameters.
std::string NormaliseDemangledName(const std::string& demangled, bool name_only);

// Demangles an Itanium-mangled name and normalises it; any other name is returned as is.
std::string UndecorateName(const char* decorated, bool name_only);

}  // namespace platform::debug
