// The readers and writers of language resources, the synchronization with an
// application and the C header import. The commands reach them already; what they do
// comes with their own readers and writers, and until then they leave the language and
// the file as they are.

#include "app.h"

void
app::SaveToResource(BResources*)
{
}

void
app::LoadFromResource(BResources*)
{
}

bool
app::HasItem(const char*)
{
	return false;
}

void
app::SynchronizeFrom(BResources*)
{
}

void
app::ImportHeaderFile(BFile*)
{
}
