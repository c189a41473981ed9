/* Writes the UTF-16 units that ntdll's case mapping changes, one per line:
 * "U XXXX YYYY" for RtlUpcaseUnicodeChar, "L XXXX YYYY" for RtlDowncaseUnicodeChar.
 * These are the tables by which Windows' file system compares names without case,
 * which differ from Unicode's (ı, ſ and µ stay as they are, for example). */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

typedef WCHAR(WINAPI *CaseFn)(WCHAR);

static CaseFn Lookup(HMODULE ntdll, const char *name) {
    /* Through void(*)(void) so that the cast between function types draws no warning. */
    CaseFn fn = (CaseFn)(void (*)(void))GetProcAddress(ntdll, name);
    if (!fn) fprintf(stderr, "ntdll.dll has no %s\n", name);
    return fn;
}

int main(void) {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    CaseFn upper = Lookup(ntdll, "RtlUpcaseUnicodeChar");
    CaseFn lower = Lookup(ntdll, "RtlDowncaseUnicodeChar");
    if (!upper || !lower) return 1;
    _setmode(_fileno(stdout), _O_BINARY); /* "\n", not "\r\n" */
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        WCHAR u = upper((WCHAR)c);
        if (u != c) printf("U %04X %04X\n", c, (unsigned)u);
    }
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        WCHAR l = lower((WCHAR)c);
        if (l != c) printf("L %04X %04X\n", c, (unsigned)l);
    }
    return fflush(stdout) == 0 ? 0 : 1;
}
