// A printer stream as the pages a sheet printer puts it on, for a backend
// that shows the job instead of sending it to a printer: CR is dropped, LF
// ends a line, a form feed ends a page; the bytes are code page 437, the
// pages UTF-8. A last page without a form feed counts when it holds anything.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

std::vector<std::string> print_pages(const char* bytes, size_t count);
