#pragma once

// Starts the desktop's default application for a file with the file as its one
// argument. Answers the process id, or 0 when no application is associated with
// the file's type or it could not be started. Returns at once, without waiting
// for the program to settle.
int StartAssociatedProgram(const char* file, bool hidden);

// Ends a program started by StartAssociatedProgram, politely first.
void CloseProgramWindows(int processId);

// The external music player: one at a time, remembered between the calls; a
// new start ends the player already running.
void StartExternalPlayer(const char* file);
void CloseExternalPlayer();

// Opens a file, document, folder or web address with the desktop's default
// handler. Answers success.
bool OpenWithShell(const char* text);

// True when the file can be opened for reading, or exists but may not be read.
bool FileExists(const char* path);
