#pragma once

// The maker's home-page address ("http://www.<domain>/"), formatted at start-up
// and read by the configuration dialog's Introduction page.
void FormatHomePageAddress(const char* webDomain);
const char* HomePageAddress();
