#ifndef FOLDER_LISTING_H
#define FOLDER_LISTING_H

// What a folder holds, for tests that check what a write left behind: every name but "."
// and ".." in order, or only the names that do not begin with a dot (the safe-write path's
// temporary files begin with one).

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <vector>

inline std::vector<std::string>
Listing(const std::string& folder)
{
	std::vector<std::string> names;
	if (DIR* dir = opendir(folder.c_str())) {
		while (dirent* entry = readdir(dir)) {
			if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
				names.push_back(entry->d_name);
		}
		closedir(dir);
	}
	std::sort(names.begin(), names.end());
	return names;
}

inline std::set<std::string>
VisibleListing(const std::string& folder)
{
	std::set<std::string> names;
	for (const std::string& name : Listing(folder)) {
		if (name[0] != '.')
			names.insert(name);
	}
	return names;
}

#endif // FOLDER_LISTING_H
