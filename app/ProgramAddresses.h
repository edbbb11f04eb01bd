#ifndef _PROGRAM_ADDRESSES_H
#define _PROGRAM_ADDRESSES_H

// Where the program can be had and whom to write to, as the About box names them. They
// are kept here together so that whoever distributes the program can put their own. The
// box's description has room for nine lines and does not scroll: addresses much longer
// than these push its last sentence out of sight.

#define PROGRAM_DOWNLOAD_ADDRESS "https://corvax.example/"
#define PROGRAM_CONTACT_ADDRESS "maintainers@corvax.example"

#endif // _PROGRAM_ADDRESSES_H
