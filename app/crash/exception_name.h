#pragma once
#include <cstdint>
#include <string>

// The name of a system exception code, or "Exception <code>" (unsigned
// decimal) for any other.
std::string ExceptionName(std::uint32_t code);
