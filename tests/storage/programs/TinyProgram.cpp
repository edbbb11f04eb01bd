// A program that the resource tests copy, give resources and start again: it must still
// run after its file has grown a resource section behind its code. Given "wait:PATH" it
// first says "waiting" and keeps running until PATH exists (ten seconds at most), so that
// a test can write its file while it runs.

#include <cstdio>
#include <cstring>
#include <unistd.h>

int
main(int argc, char** argv)
{
	if (argc > 1 && strncmp(argv[1], "wait:", 5) == 0) {
		printf("waiting\n");
		fflush(stdout);
		for (int tries = 0; tries < 1000 && access(argv[1] + 5, F_OK) != 0; tries++)
			usleep(10000);
	}
	printf("tiny program ran\n");
	return 0;
}
