#pragma once
#include <string>

// skyloom-launcher: lets desktop entries and shortcuts open the saver's
// configuration or the maker's home page, then ends as soon as the request
// has been taken.

// "http://www.<web domain>/".
std::string HomePageAddress();

// Carries out the request of the arguments; always answers 0, and reports
// nothing: what cannot be opened is left to the desktop.
int RunLauncher(int argc, char** argv);
