#ifndef _APPLICATION_IMAGE_H
#define _APPLICATION_IMAGE_H

// The file that stands for the program's own image: what app_info names and where the
// application reads its launch flags. It is the running executable, unless a test or a
// fuzz target has put another file in its place, so that what a program reads of its own
// file (the language manager's languages) can be exercised on files made for the purpose
// without starting one program per file. Private to the kits; programs never change it.

namespace BPrivate {

// From now on the image is the file at path (absolute), or the running executable again
// for NULL. Set it before the application object is made, and change it only while no
// other thread asks for the application's information.
void set_application_image(const char* path);

} // namespace BPrivate

#endif // _APPLICATION_IMAGE_H
