// The templates zoqdox-make fills (the page, the manual page): each
// placeholder replaced wherever it stands.
#pragma once

#include <string>

// text with every from in it as to (to is not searched again).
std::string template_replaced(std::string text, const std::string& from, const std::string& to);
