/* A stand-in for the Windows programs, for trying the installer before the
 * real ones are built (scripts/package-windows-test --stand-in):
 *
 *   built as kweave or kweave-sim: "--version" prints "NAME VERSION" as the
 *   real program does; "serve --token-file PATH" writes a token to PATH, as
 *   the service does when it starts, and ends at once;
 *   built as the browser: notes the address it was asked to open.
 *
 * Every call is noted, one line of arguments, in %TEMP%\kweave-stand-in.log.
 * Build with -DPROGRAM=\"kweave\" (or \"kweave-sim\", \"browser\") and
 * -DVERSION=\"x.y.z\". */
#include <direct.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define STAND_IN_TOKEN "0123456789abcdef0123456789abcdef"

static void note(int argc, char** argv) {
    const char* temp = getenv("TEMP");
    char path[1024];
    snprintf(path, sizeof path, "%s\\kweave-stand-in.log", temp != NULL ? temp : ".");
    FILE* log = fopen(path, "a");
    if (log == NULL) return;
    fputs(PROGRAM, log);
    for (int i = 1; i < argc; ++i) fprintf(log, " %s", argv[i]);
    fputc('\n', log);
    fclose(log);
}

/* Makes every folder above the file PATH names. */
static void makeParents(const char* path) {
    char folder[1024];
    snprintf(folder, sizeof folder, "%s", path);
    for (char* at = folder + 1; *at != '\0'; ++at) {
        if (*at != '\\' && *at != '/') continue;
        const char kept = *at;
        *at = '\0';
        if (at[-1] != ':') _mkdir(folder);
        *at = kept;
    }
}

static int writeToken(const char* path) {
    makeParents(path);
    FILE* file = fopen(path, "wb");
    if (file == NULL) {
        fprintf(stderr, "%s: cannot create %s\n", PROGRAM, path);
        return 1;
    }
    fputs(STAND_IN_TOKEN "\n", file);
    return fclose(file) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    note(argc, argv);
    if (strcmp(PROGRAM, "browser") == 0) return argc == 2 ? 0 : 2;
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        printf("%s %s\n", PROGRAM, VERSION);
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "serve") == 0 && strcmp(argv[2], "--token-file") == 0) return writeToken(argv[3]);
    fprintf(stderr, "%s: a stand-in: it answers --version and serve --token-file PATH only\n", PROGRAM);
    return 2;
}
