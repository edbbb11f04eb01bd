#ifndef _LANGUAGE_DEFS_H
#define _LANGUAGE_DEFS_H

// Where an application keeps its languages: one resource of type 'MSGG' per language
// slot, with the ID LANGUAGE_ID_BASE + slot, the language's name as the resource name and
// a flattened language message as its data. Shared by the editor, which writes them, and
// the language manager, which reads them.

#include <SupportDefs.h>

#define LANGUAGE_ID_BASE 'QVRg'
#define LANGUAGE_SLOT_COUNT 50
#define LANGUAGE_RESOURCE_TYPE 'MSGG'

#endif // _LANGUAGE_DEFS_H
