#ifndef _REMEMBERED_FILE_H
#define _REMEMBERED_FILE_H

// A file remembered by its path, with the device and node the path named when it was
// remembered, and never held open: the editor's current file. Holding no descriptor, it
// never keeps a program from starting (a file open for writing cannot be run) nor keeps
// an old copy of a file alive; a file that another program replaced meanwhile (a new file
// under the same name) is still found by its path.

#include <SupportDefs.h>

#include <string>
#include <sys/types.h>

class RememberedFile {
public:
	RememberedFile();

	// Remembers the file that path names now (a link is followed for the device and node;
	// the path is kept as given). B_OK, or the reason it names no file: the file is then
	// not remembered.
	status_t SetTo(const char* path);
	void Unset();
	// B_OK once a file is remembered; B_NO_INIT before, or the reason SetTo failed.
	status_t InitCheck() const;

	// The path as given; "" when unset.
	const char* Path() const;
	dev_t Device() const;
	ino_t Node() const;
	// Whether the path names the same node now as when it was remembered.
	bool IsSameNode() const;

private:
	std::string fPath;
	dev_t fDevice;
	ino_t fNode;
	status_t fStatus;
};

#endif // _REMEMBERED_FILE_H
