/*
 * Tests a command line for a switch by a regular-expression search, with null read as empty.
 */
#include "app/application/command_line_switch.h"

#include "common/regexp/regexp.h"

BOOL CommandLineHasSwitch(const char* commandLine, const char* pattern) {
  Regexp search(pattern);
  return search.Match(commandLine ? commandLine : "") ? TRUE : FALSE;
}
