#pragma once

// skyloom-lab dump [--symbols DIR] FILE.dmp: what a Windows minidump tells of
// a failure: the exception, the faulting module and offset, the modules with
// their versions and each thread's frames, named from the modules' symbol
// files (<module>.sym, looked for in DIR, beside the dump and beside
// skyloom-lab). A file that is not a readable minidump is one line on stderr
// and exit code 1.
int RunDumpCommand(int argc, char** argv);
