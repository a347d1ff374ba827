/*
 * Formats the address once into a fixed buffer, cutting a long domain short, and hands out that
 * buffer.
 */
#include "app/shell/home_page.h"

#include <cstdio>

namespace {
char g_homePage[300];
}

void FormatHomePageAddress(const char* webDomain) {
  std::snprintf(g_homePage, sizeof g_homePage, "http://www.%s/", webDomain);
}

const char* HomePageAddress() { return g_homePage; }
