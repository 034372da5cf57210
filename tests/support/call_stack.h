#pragma once

#include <windows.h>

#include <span>
#include <string>

/// The image that holds an address; null when none does.
HMODULE ModuleAt(const void* address);

/// One indented line per return address, naming its module and, in our own images, its function. It stops
/// where the test framework begins.
std::string DescribeCallStack(std::span<void* const> frames);
