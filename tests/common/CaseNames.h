#ifndef CASE_NAMES_H
#define CASE_NAMES_H

// Names for the cases of parameterised tests. Each case's test is its own CTest entry,
// named after the case, so a name must say the case and be the same in every build: never
// the printed parameter, whose bytes (pointers among them) change from build to build.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// A text as a test name may hold it: letters and digits, anything else as '_'.
inline std::string
CaseName(const std::string& text)
{
	std::string name = text.empty() ? "Empty" : text;
	for (char& c : name) {
		if (!isalnum((unsigned char)c))
			c = '_';
	}
	return name;
}

// The name generator of a suite whose cases carry their `name`.
struct NameOfCase {
	template <typename Case>
	std::string operator()(const testing::TestParamInfo<Case>& info) const
	{
		return CaseName(info.param.name);
	}
};

// The name generator of a suite whose cases are file names (or other short texts).
struct NameOfText {
	std::string operator()(const testing::TestParamInfo<const char*>& info) const
	{
		return CaseName(info.param);
	}
};

#endif // CASE_NAMES_H
