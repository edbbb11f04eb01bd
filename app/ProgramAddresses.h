#ifndef _PROGRAM_ADDRESSES_H
#define _PROGRAM_ADDRESSES_H

// Where the program can be had and whom to write to, as the About box names them. They
// are kept here together so that whoever distributes the program can put their own.

#define PROGRAM_DOWNLOAD_ADDRESS "https://corvax-language-manager.example.org/"
#define PROGRAM_CONTACT_ADDRESS "maintainers@corvax-language-manager.example.org"

#endif // _PROGRAM_ADDRESSES_H
