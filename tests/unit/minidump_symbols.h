#pragma once

// The symbol file of Skyloom.exe in the minidumps built by hand for the dump
// reader's tests and fuzz target (module time stamp 0x12345678, image size
// 0x10000):
// - Scene::Crash: push rbx; sub rsp, 32 (codes: alloc 32 at 5, push rbx at 1);
// - Saver::Frame: its unwind entry is chained to one that pushes rbp and makes
//   it the frame pointer;
// - main: no unwind entry, a leaf;
// - Trap: a machine frame (an interruption, not a call).
inline const char* const kMinidumpFixtureSymbols =
    "skyloom symbols 1\n"
    "module 12345678 10000 Skyloom.exe\n"
    "func 1000 40 Scene::Crash()\n"
    "func 1040 40 Saver::Frame()\n"
    "func 1080 40 main\n"
    "func 10c0 40 Trap\n"
    "line 1000 10 scene.cpp\n"
    "line 1010 12 scene.cpp\n"
    "line 1040 20 saver.cpp\n"
    "line 1058 22 saver.cpp\n"
    "line 1080 30 main.cpp\n"
    "unwind 1000 1040 2000\n"
    "unwind 1040 1080 2010\n"
    "unwind 10c0 1100 2030\n"
    "info 2000 0105020005320130\n"
    "info 2010 2100000040100000801000002020000000\n"
    "info 2020 0104020504030150\n"
    "info 2030 01000100000a0000\n";
