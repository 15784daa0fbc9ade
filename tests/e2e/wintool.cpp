// A helper the end-to-end tests run under Wine beside the game, to look at
// and poke its windows the way Windows sees them.
//
//   wintool find TITLE            prints "found <client w> <client h> <style hex> <exstyle hex>"
//   wintool close TITLE           posts WM_CLOSE to the top-level window
//   wintool box CAPTION           prints the text of an open message box and presses OK
// Each exits 0 on success, 1 when the window is not there.
//
//   wintool run FILE PROGRAM [ARGS...]
//                                 runs PROGRAM with ARGS (in this folder, with
//                                 this environment and these standard handles),
//                                 waits for it, writes its exit code to FILE
//                                 and exits with it. Wine ends a process's
//                                 Unix side with SIGKILL when it has not gone
//                                 a second after the program ended, which a
//                                 busy machine's slow exit of the graphics
//                                 libraries outlasts: the code Windows saw is
//                                 then still in FILE. A start that Wine
//                                 loses before the program ran is tried
//                                 again, twice at most.
#include <windows.h>

#include <cstdio>
#include <cstring>

struct Search {
    const char* title;
    HWND found;
};

static BOOL CALLBACK FindTop(HWND w, LPARAM p) {
    Search* s = reinterpret_cast<Search*>(p);
    WCHAR wide[256];
    char text[256];
    if (!IsWindowVisible(w)) return TRUE;
    // Reads the title without sending a message: a busy window must not
    // hang the search.
    int n = InternalGetWindowText(w, wide, 256);
    WideCharToMultiByte(CP_ACP, 0, wide, n + 1, text, sizeof(text), nullptr, nullptr);
    text[sizeof(text) - 1] = 0;
    if (std::strcmp(text, s->title) == 0) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

static HWND FindTopWindow(const char* title) {
    Search s = {title, nullptr};
    EnumWindows(FindTop, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// A command line of the arguments, each quoted where it needs to be.
static void AppendArgument(char* line, size_t size, const char* arg) {
    const bool quote = !*arg || std::strpbrk(arg, " \t\"");
    size_t n = std::strlen(line);
    if (n && n + 1 < size) line[n++] = ' ';
    if (quote && n + 1 < size) line[n++] = '"';
    for (const char* p = arg; *p && n + 2 < size; ++p) {
        if (*p == '"') line[n++] = '\\';
        line[n++] = *p;
    }
    if (quote && n + 1 < size) line[n++] = '"';
    line[n < size ? n : size - 1] = 0;
}

static int Run(int argc, char** argv) {
    static char line[8192];
    line[0] = 0;
    for (int i = 3; i < argc; ++i) AppendArgument(line, sizeof(line), argv[i]);
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi;
    // Wine now and then loses a new process before it has started (its
    // Unix side gone before it reached the server: ERROR_INTERNAL_ERROR,
    // seen once in a full run). The program never ran: it is started again.
    DWORD error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (CreateProcessA(nullptr, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
            error = 0;
            break;
        }
        error = GetLastError();
        std::fprintf(stderr, "wintool: cannot start %s (error %lu)\n", line, (unsigned long)error);
        if (error != ERROR_INTERNAL_ERROR) break;
        Sleep(1000);
    }
    if (error) return 127;
    CloseHandle(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 127;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    if (FILE* f = std::fopen(argv[2], "w")) {
        std::fprintf(f, "%lu\n", (unsigned long)code);
        std::fclose(f);
    }
    return (int)code;
}

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "run") == 0) return Run(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: wintool find|close|box TITLE\n");
        return 2;
    }
    HWND w = FindTopWindow(argv[2]);
    if (!w) return 1;
    if (std::strcmp(argv[1], "find") == 0) {
        RECT r;
        GetClientRect(w, &r);
        std::printf("found %ld %ld %08lx %08lx\n", r.right - r.left, r.bottom - r.top,
                    (unsigned long)GetWindowLongA(w, GWL_STYLE), (unsigned long)GetWindowLongA(w, GWL_EXSTYLE));
        return 0;
    }
    if (std::strcmp(argv[1], "close") == 0) {
        return PostMessageA(w, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (std::strcmp(argv[1], "box") == 0) {
        char text[1024] = "";
        GetDlgItemTextA(w, 0xFFFF, text, sizeof(text));  // the message text of a box
        std::printf("%s\n", text);
        std::fflush(stdout);
        PostMessageA(w, WM_COMMAND, IDOK, 0);
        return 0;
    }
    return 2;
}
