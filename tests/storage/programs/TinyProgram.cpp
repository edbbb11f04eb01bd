// A program that the resource tests copy, give resources and start again: it must still
// run after its file has grown a resource section behind its code.

#include <cstdio>

int
main()
{
	printf("tiny program ran\n");
	return 0;
}
