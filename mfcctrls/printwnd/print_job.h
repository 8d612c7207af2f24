// Hands a file to the system's printing service: CUPS's `lp`, started directly (never
// through a shell) with a fixed argument list.
#pragma once

#include <string>
#include <vector>

namespace printwnd {

struct PrintJob {
  std::string file;                  // the file to print (CUPS recognises BMP files)
  std::string title;                 // the job's name
  std::vector<std::string> options;  // "name=value" CUPS job options
};

// True when the service took the job; otherwise false with *error saying why ("no
// printing service (lp not found)", "lp failed with exit code 1" ...).
bool SubmitPrintJob(const PrintJob& job, std::string* error);

// The program that takes the jobs; empty restores the usual places of `lp`. For tests.
void SetPrintProgramForTest(std::string path);

}  // namespace printwnd
