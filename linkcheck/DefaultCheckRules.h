#pragma once
// The rules the program carries (UTF-8, in the grammar of CheckRules.h); a
// linkrules.ini in the settings folder overrides them section by section.

#include <string_view>

std::string_view DefaultCheckRulesText();
