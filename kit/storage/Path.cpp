/*
 * Holds one path as a malloc'ed string together with a status. Text that is already absolute and
 * clean is stored as it is; other text, or a call with normalize set, goes through an entry_ref
 * and back, which brings in the file system and can fail. Either way _Adopt stores the result, and
 * it alone sets B_OK, so B_OK means fName is not NULL.
 */
#include <Path.h>

#include <Entry.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Whether the path must go through the file system to become absolute and clean.
bool
NeedsNormalizing(const std::string& path)
{
	if (path.empty() || path[0] != '/')
		return true;
	if (path.size() > 1 && path.back() == '/')
		return true;
	if (path.find("//") != std::string::npos)
		return true;
	// Compares whole components, so "/a/../b" needs normalizing but "/a/..b" does not. The empty
	// component before the leading slash matches neither name.
	size_t start = 0;
	while (start < path.size()) {
		size_t end = path.find('/', start);
		if (end == std::string::npos)
			end = path.size();
		std::string component = path.substr(start, end - start);
		if (component == "." || component == "..")
			return true;
		start = end + 1;
	}
	return false;
}

} // namespace

BPath::BPath() : fName(NULL), fStatus(B_NO_INIT)
{
}

BPath::BPath(const BPath& path) : fName(NULL), fStatus(B_NO_INIT)
{
	*this = path;
}

BPath::BPath(const entry_ref* ref) : fName(NULL), fStatus(B_NO_INIT)
{
	SetTo(ref);
}

BPath::BPath(const BEntry* entry) : fName(NULL), fStatus(B_NO_INIT)
{
	SetTo(entry);
}

BPath::BPath(const char* dir, const char* leaf, bool normalize) : fName(NULL), fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}

BPath::~BPath()
{
	free(fName);
}

status_t
BPath::InitCheck() const
{
	return fStatus;
}

status_t
BPath::SetTo(const entry_ref* ref)
{
	Unset();
	if (ref == NULL)
		return fStatus = B_BAD_VALUE;
	char path[PATH_MAX];
	status_t status = BPrivate::path_for_ref(*ref, path, sizeof(path));
	if (status != B_OK)
		return fStatus = status;
	return _Adopt(path);
}

status_t
BPath::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == NULL)
		return fStatus = B_BAD_VALUE;
	entry_ref ref;
	status_t status = entry->GetRef(&ref);
	if (status != B_OK)
		return fStatus = status;
	return SetTo(&ref);
}

status_t
BPath::SetTo(const char* path, const char* leaf, bool normalize)
{
	if (path == NULL || path[0] == '\0' || (leaf != NULL && leaf[0] == '/')) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	// path may be our own text (Append), so build the new one before letting go.
	std::string full = path;
	// "/a" and "b" give "/a/b"; a base that already ends in a slash, such as "/", gets no second
	// one, which would force normalizing.
	if (leaf != NULL && leaf[0] != '\0') {
		if (full.back() != '/')
			full += '/';
		full += leaf;
	}
	Unset();

	if (!normalize && !NeedsNormalizing(full))
		return _Adopt(full.c_str());

	entry_ref ref;
	status_t status = BPrivate::ref_for_path(full.c_str(), &ref);
	if (status != B_OK)
		return fStatus = status;
	return SetTo(&ref);
}

void
BPath::Unset()
{
	free(fName);
	fName = NULL;
	fStatus = B_NO_INIT;
}

status_t
BPath::Append(const char* path, bool normalize)
{
	if (fStatus != B_OK)
		return fStatus;
	// This refusal keeps the current path and status, whereas a failure inside SetTo below leaves
	// the object unset with the error.
	if (path == NULL || path[0] == '/')
		return B_BAD_VALUE;
	std::string base = fName;
	return SetTo(base.c_str(), path, normalize);
}

const char*
BPath::Path() const
{
	return fName;
}

const char*
BPath::Leaf() const
{
	if (fName == NULL)
		return NULL;
	// Relies on the stored path containing a slash; for "/" the leaf is the empty string.
	return strrchr(fName, '/') + 1;
}

status_t
BPath::GetParent(BPath* path) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (path == NULL)
		return B_BAD_VALUE;
	if (strcmp(fName, "/") == 0)
		return B_ENTRY_NOT_FOUND;
	const char* slash = strrchr(fName, '/');
	// "/a/b" gives "/a"; for "/a" the only slash is the first character, so one character is kept
	// and the parent is "/". The parent is a copy made before Unset, so path may be this object
	// itself.
	std::string parent(fName, slash == fName ? 1 : (size_t)(slash - fName));
	path->Unset();
	return path->_Adopt(parent.c_str());
}

bool
BPath::operator==(const BPath& path) const
{
	return *this == path.fName;
}

bool
BPath::operator==(const char* path) const
{
	// If either side is NULL, the pointers are compared, so an unset path equals NULL and another
	// unset path.
	if (fName == NULL || path == NULL)
		return fName == path;
	return strcmp(fName, path) == 0;
}

bool
BPath::operator!=(const BPath& path) const
{
	return !(*this == path);
}

bool
BPath::operator!=(const char* path) const
{
	return !(*this == path);
}

BPath&
BPath::operator=(const BPath& path)
{
	if (this != &path) {
		Unset();
		if (path.fStatus == B_OK)
			_Adopt(path.fName);
		else
			fStatus = path.fStatus;
	}
	return *this;
}

BPath&
BPath::operator=(const char* path)
{
	// NULL leaves B_NO_INIT here, while SetTo would report B_BAD_VALUE.
	if (path == NULL)
		Unset();
	else
		SetTo(path);
	return *this;
}

// Frees the old text before copying, so path must not point into this object's own fName.
status_t
BPath::_Adopt(const char* path)
{
	free(fName);
	fName = strdup(path);
	return fStatus = fName != NULL ? B_OK : B_NO_MEMORY;
}
